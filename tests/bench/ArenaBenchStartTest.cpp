/*
 * Starts benches on generated art and checks what stands in the scene before any frame has run:
 * units, camera, ground, shadow picture and the settings taken from the command line. The fixture
 * writes its art into a temporary asset folder first and calls Start second, because Start is
 * where the bench finds its units. Placement draws on a generator with a fixed seed, which lets
 * two benches be compared value for value. Other tests then add and remove units by hand, or start
 * on an empty folder.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/bench/BenchFixture.h"
#include "tools/unitfixture/UnitFixture.h"

namespace Quildor::Bench {
namespace {

using Engine::Vec2;

TEST(ArenaBenchStart, TheGeneratorFromSevenWrapsModuloTwoToThe32) {
    FakeBenchHost host;
    ArenaBench bench(host);
    EXPECT_NEAR(bench.Rand(), 0.4232f, 5e-5f);
    // 7 * 1103515245 + 12345 is past 2^31: the state wraps to a negative signed value.
    EXPECT_EQ(bench.seed, static_cast<std::int32_t>(3429651764u));
    EXPECT_NEAR(bench.Rand(), 0.3059f, 5e-5f);
    // Both ends of the range are allowed, so code that scales a draw into an index has to cope
    // with exactly 1.
    for (int i = 0; i < 10000; ++i) {
        const float r = bench.Rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 1);
    }
}

// The fixture art in an asset folder of its own, and a bench started on it.
struct FixtureBench {
    // The order of these members matters: the bench is built on the host and so comes after it,
    // and as the last member it is destroyed first, while the host and its scene still exist.
    Testing::TempAssets assets;
    Testing::LogCapture log;
    FakeBenchHost host;
    ArenaBench bench{host};

    explicit FixtureBench(std::vector<std::string_view> args = {"quildor-bench"}) {
        const Engine::Result<> written = Tools::UnitFixture::Write(assets.Root());
        // A constructor cannot use the ASSERT macros, which return from the function on failure,
        // so a failed write is recorded and Start still runs.
        if (!written) ADD_FAILURE() << written.Error();
        bench.Start(args);
    }
};

TEST(ArenaBenchStart, PlacesTheSameUnitsOnEveryRunUsingTheArtsInTurn) {
    FixtureBench a, b;
    ASSERT_EQ(a.bench.units.size(), 12u);
    EXPECT_NEAR(a.bench.units[0].pos.x, 7.85f, 0.01f);
    EXPECT_NEAR(a.bench.units[0].pos.y, 10.95f, 0.01f);
    ASSERT_EQ(b.bench.units.size(), 12u);
    for (size_t i = 0; i < a.bench.units.size(); ++i) {
        const ArenaBench::Unit& u = a.bench.units[i];
        EXPECT_EQ(u.art->id, Tools::UnitFixture::Units[i % Tools::UnitFixture::Units.size()].id) << i;
        EXPECT_EQ(u.root->Name(), u.art->id);
        // Exact comparison is intended here, floats included: both benches start from the same
        // seed and must make the same draws in the same order. An extra draw in only some runs
        // would shift every later value.
        EXPECT_EQ(u.pos, b.bench.units[i].pos) << i;
        EXPECT_EQ(u.facing, b.bench.units[i].facing) << i;
        EXPECT_EQ(u.clipTime, b.bench.units[i].clipTime) << i;
        EXPECT_GE(u.pos.x, 1.5f);
        EXPECT_LE(u.pos.x, 16.5f);
        EXPECT_GE(u.pos.y, 3);
        EXPECT_LE(u.pos.y, 29);
        EXPECT_TRUE(u.facing == Vec2(0, 1) || u.facing == Vec2(0, -1));
        EXPECT_GE(u.clipTime, 0);
        EXPECT_LE(u.clipTime, 2);
        // Walkers walk, the flyer hovers and the building, with an attack only, idles.
        const char* moving = u.art->Get("walk") ? "walk" : u.art->Get("hover") ? "hover" : "idle";
        EXPECT_EQ(u.clip, moving) << u.art->id;
        ASSERT_NE(u.root->FindChild("shadow"), nullptr);
        // The width follows the art's size in tiles, so art of 1.2 tiles gets a shadow 0.72 wide.
        // The height is also multiplied by DepthScale, as the ground's is, so the round blob lies
        // flat on it.
        EXPECT_FLOAT_EQ(u.root->FindChild("shadow")->LocalScale().x, 0.6f * u.art->tiles);
        EXPECT_FLOAT_EQ(u.root->FindChild("shadow")->LocalScale().y,
                        0.6f * u.art->tiles * ArenaBench::DepthScale);
        EXPECT_EQ(u.shadow->GetSprite(), a.bench.blob);
        ASSERT_NE(u.root->FindChild("body"), nullptr);
    }
    EXPECT_FALSE(a.log.Contains("Quildor art")) << "the fixture art reads cleanly";
    // The fake host begins with a rate of 0 and vsync on, so these values can only come from the
    // bench's own call to SetFramePacing.
    EXPECT_EQ(a.host.rate, 60);
    EXPECT_FALSE(a.host.vsync);
}

TEST(ArenaBenchStart, SetsUpTheCameraGroundAndShadowBlob) {
    FixtureBench f;
    const Engine::Camera& camera = f.host.camera;
    EXPECT_FLOAT_EQ(camera.HalfWidth(), 9.5f); // 19 units across the width
    // The camera looks at the middle of the 18 by 32 arena: 9 across, and 16 tiles deep scaled to
    // world units.
    EXPECT_EQ(camera.Position, (Engine::Vec3{9, ArenaBench::DepthScale * 16, -10}));
    EXPECT_EQ(camera.Background, (Engine::Color{0.106f, 0.086f, 0.149f, 1}));

    Engine::SceneObject* ground = f.bench.Root().FindChild("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_FLOAT_EQ(ground->LocalScale().y, ArenaBench::DepthScale);
    const Engine::SpriteRenderer& r = *ground->Renderer();
    EXPECT_EQ(r.Mode, Engine::DrawMode::Tiled);
    EXPECT_EQ(r.GetSize(), (Vec2{18, 32}));
    EXPECT_EQ(r.SortingOrder, ArenaBench::GroundOrder);
    const Engine::Texture& t = *r.GetSprite()->GetTexture();
    EXPECT_EQ(t.Filter(), Engine::FilterMode::Point);
    // The checkerboard is a texture repeated over the whole ground. At one pixel per unit each
    // pixel covers one tile, and point filtering keeps the edges between tiles sharp.
    EXPECT_EQ(t.Wrap(), Engine::WrapMode::Repeat);
    using Bytes = std::array<std::uint8_t, 4>;
    EXPECT_EQ(t.PixelBytes(0, 0), (Bytes{91, 74, 60, 255}));
    EXPECT_EQ(t.PixelBytes(1, 1), (Bytes{91, 74, 60, 255}));
    EXPECT_EQ(t.PixelBytes(1, 0), (Bytes{85, 69, 56, 255}));
    EXPECT_EQ(t.PixelBytes(0, 1), (Bytes{85, 69, 56, 255}));
    EXPECT_EQ(r.GetSprite()->PixelsPerUnit(), 1);

    const Engine::Sprite& blob = *f.bench.blob;
    EXPECT_EQ(blob.GetTexture()->Width(), 64);
    EXPECT_EQ(blob.PixelsPerUnit(), 64);
    EXPECT_EQ(blob.Pivot(), (Vec2{0.5f, 0.5f}));
    // Darkest at the centre, fading to nothing 32 pixels out.
    EXPECT_EQ(blob.GetTexture()->PixelBytes(32, 32), (Bytes{0, 0, 0, 115}));
    EXPECT_EQ(blob.GetTexture()->PixelBytes(48, 32), (Bytes{0, 0, 0, 57}));
    EXPECT_EQ(blob.GetTexture()->PixelBytes(0, 32), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(blob.GetTexture()->PixelBytes(2, 2), (Bytes{0, 0, 0, 0}));
}

TEST(ArenaBenchStart, TheCommandLineSetsCountsAndTheSnapshotPath) {
    struct Case {
        const char* name;
        std::vector<std::string_view> args;
        size_t units;
        int particles;
        std::optional<std::string> snapshot;
        // Part of a message expected in the log, or null where the case makes no claim about the
        // log.
        const char* logged;
    };
    // A rejected value leaves the default of 12 in place and the bench still starts. The count
    // 5001 is one past the upper limit, and "4x" shows that digits followed by other text are
    // refused as a whole.
    const std::vector<Case> cases = {
        {"defaults", {"quildor-bench"}, 12, 12, std::nullopt, nullptr},
        {"counts", {"quildor-bench", "-units", "3", "-particles", "0"}, 3, 0, std::nullopt, nullptr},
        {"no units", {"quildor-bench", "-units", "0"}, 0, 12, std::nullopt, nullptr},
        {"the last snapshot path wins",
         {"quildor-bench", "-snapshot", "a.png", "-snapshot", "b{n}.png"},
         12,
         12,
         "b{n}.png",
         nullptr},
        {"a snapshot without a path is ignored",
         {"quildor-bench", "-snapshot"},
         12,
         12,
         std::nullopt,
         "-snapshot without a path"},
        {"and keeps an earlier path",
         {"quildor-bench", "-snapshot", "a.png", "-snapshot"},
         12,
         12,
         "a.png",
         "-snapshot without a path"},
        {"a count that is not a number",
         {"quildor-bench", "-units", "many"},
         12,
         12,
         std::nullopt,
         "-units wants a whole number from 0 to 5000, not \"many\"; kept 12"},
        {"a negative count",
         {"quildor-bench", "-particles", "-3"},
         12,
         12,
         std::nullopt,
         "-particles wants a whole number from 0 to 1000"},
        {"a count too large", {"quildor-bench", "-units", "5001"}, 12, 12, std::nullopt, "-units wants"},
        {"a count with trailing text",
         {"quildor-bench", "-units", "4x"},
         12,
         12,
         std::nullopt,
         "-units wants"},
        {"a count without a value",
         {"quildor-bench", "-units"},
         12,
         12,
         std::nullopt,
         "-units wants a whole number from 0 to 5000; kept 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureBench f(c.args);
        EXPECT_EQ(f.bench.units.size(), c.units);
        EXPECT_EQ(f.bench.particlesPerHit, c.particles);
        EXPECT_EQ(f.bench.snapshotPath, c.snapshot);
        if (c.logged) {
            EXPECT_TRUE(f.log.Contains(c.logged)) << c.logged;
        }
    }
}

TEST(ArenaBenchStart, WithoutARegistryTheArenaHasOnlyItsGround) {
    BareBench b;
    b.bench.AddUnit();
    EXPECT_TRUE(b.bench.units.empty());
    EXPECT_TRUE(b.bench.allUnits.empty());
    EXPECT_NE(b.bench.Root().FindChild("Ground"), nullptr);
    EXPECT_TRUE(b.log.Contains("no unit registry"));
    // Five seconds of frames with no units: nothing may hit, and the frame rate must still be
    // measured.
    for (int i = 0; i < 300; ++i) b.host.Frame(b.bench, 1.0f / 60);
    EXPECT_TRUE(b.bench.particles.empty());
    EXPECT_NEAR(b.bench.fps, 60, 0.01f);
}

TEST(ArenaBenchStart, RemovingTakesTheLatestUnitAndNothingWhenNoneAreLeft) {
    FixtureBench f({"quildor-bench", "-units", "3"});
    // Handles can still be asked about an object after its removal, when a pointer would dangle.
    // No host frame runs here, so a removed root must count as dead before the scene collects it.
    std::vector<Engine::ObjectHandle> roots;
    for (const ArenaBench::Unit& u : f.bench.units) roots.push_back(u.root->Handle());
    f.bench.RemoveUnit();
    ASSERT_EQ(f.bench.units.size(), 2u);
    EXPECT_FALSE(roots[2].Alive());
    EXPECT_TRUE(roots[0].Alive());
    EXPECT_TRUE(roots[1].Alive());
    // Only two units are left, so the last two of these four calls meet an empty list.
    for (int i = 0; i < 4; ++i) f.bench.RemoveUnit();
    EXPECT_TRUE(f.bench.units.empty());
    EXPECT_FALSE(roots[0].Alive());
    // Adding again takes the arts in turn from the start.
    f.bench.AddUnit();
    EXPECT_EQ(f.bench.units[0].art->id, Tools::UnitFixture::Units[0].id);
}

} // namespace
} // namespace Quildor::Bench
