/*
 * Writes the unit fixture into a temporary folder, loads it back through the art folder and
 * registry, and checks that the result is complete. Covered and Differ look at the pixels
 * themselves, so a sprite that is blank or repeated fails even when its data loads. A second test
 * checks the error from a folder that cannot be made.
 */
#include "tools/unitfixture/UnitFixture.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "render/UnitArtFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Tools {
namespace {

// Opaque pixels of a sprite's rectangle.
int Covered(const Engine::Sprite& s) {
    // The rectangle is in texels of the sprite's texture, so only this sprite's part of it is
    // counted. Alpha above 200 counts as opaque, which leaves out faint edges.
    const Engine::Rect r = s.TexelRect();
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
            if (s.GetTexture()->PixelBytes(x, y)[3] > 200) ++n;
    return n;
}

// Whether two sprites show different pictures.
bool Differ(const Engine::Sprite& a, const Engine::Sprite& b) {
    // Pixels are compared at the same offset within each rectangle, wherever the two lie in their
    // textures. The size comes from the first sprite alone, so the second must be at least as
    // large.
    for (int y = 0; y < static_cast<int>(a.TexelRect().h); ++y)
        for (int x = 0; x < static_cast<int>(a.TexelRect().w); ++x)
            if (a.GetTexture()->PixelBytes(static_cast<int>(a.TexelRect().x) + x,
                                           static_cast<int>(a.TexelRect().y) + y) !=
                b.GetTexture()->PixelBytes(static_cast<int>(b.TexelRect().x) + x,
                                           static_cast<int>(b.TexelRect().y) + y))
                return true;
    return false;
}

TEST(UnitFixture, WritesArtTheUnitFolderReadsWithoutComplaint) {
    Testing::TempFolder folder("quildor-unitfixture");
    // Capturing starts before the write, so messages from writing and from loading both count as
    // complaints.
    Testing::LogCapture log;
    const Engine::Result<> written = UnitFixture::Write(folder.Path());
    ASSERT_TRUE(written) << written.Error();

    Art::UnitArtFolder source(folder.Path());
    const std::optional<Art::UnitRegistry> registry = source.LoadRegistry();
    ASSERT_TRUE(registry);
    const std::vector<Art::UnitArtPtr> arts = registry->LoadAll(source);
    // The streamed part is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    ASSERT_EQ(arts.size(), UnitFixture::Units.size());

    struct Expected {
        std::set<std::string> clips;
        bool air, building;
    };
    const Expected walker{{"walk", "attack", "idle"}, false, false};
    // The rows follow the order of UnitFixture::Units, and the loop indexes both by i. A unit
    // added there needs a row here.
    const Expected expected[] = {
        walker, walker, walker, {{"hover", "attack"}, true, false}, {{"attack"}, false, true}};
    for (size_t i = 0; i < arts.size(); ++i) {
        const Art::UnitArt& art = *arts[i];
        SCOPED_TRACE(art.id);
        EXPECT_EQ(art.id, UnitFixture::Units[i].id);
        std::set<std::string> names;
        for (const Art::ClipArt& c : art.clips) names.insert(c.name);
        EXPECT_EQ(names, expected[i].clips);
        EXPECT_EQ(art.IsAir(), expected[i].air);
        EXPECT_EQ(art.building, expected[i].building);
        if (art.IsAir()) {
            EXPECT_GT(art.fly, 0);
        }
        EXPECT_EQ(art.periodTicks, UnitFixture::Units[i].periodTicks);
        // Dividing by 20 turns ticks into seconds: a hit at tick 8 of a 24 tick period lands at
        // 0.4 of 1.2 seconds. With no period, the attack clip's duration is the limit.
        EXPECT_LT(art.hitTick / 20.0f,
                  art.periodTicks > 0 ? art.periodTicks / 20.0f : art.Get("attack")->duration)
            << "every attacker's blow lands within its swing";
        for (const Art::ClipArt& c : art.clips) {
            // Each direction has its own full run of frames. A clip needs at least two of them,
            // because with one, frames / 2 is 0 and the frame would be compared with itself.
            ASSERT_EQ(c.sprites.size(), static_cast<size_t>(c.frames * Art::ClipArt::Directions));
            for (const auto& s : c.sprites) EXPECT_GT(Covered(*s), 300) << c.name << " " << s->Name();
            // The frames of a clip move, and every walker and flyer turns its face.
            EXPECT_TRUE(Differ(*c.Frame(0, 0), *c.Frame(0, c.frames / 2))) << c.name;
            if (!art.building) {
                for (int d = 1; d < Art::ClipArt::Directions; ++d)
                    EXPECT_TRUE(Differ(*c.Frame(0, 0), *c.Frame(d, 0))) << c.name << " direction " << d;
            }
        }
    }
    std::vector<std::string> effects;
    for (const auto& e : registry->effects) {
        effects.push_back(e->Name());
        EXPECT_GT(Covered(*e), 50) << e->Name();
    }
    EXPECT_EQ(effects, (std::vector<std::string>{"impact-star", "slash-arc", "shock-ring", "embers"}));
    ASSERT_NE(registry->Effect("shock-ring"), nullptr);
    ASSERT_NE(registry->Effect("embers"), nullptr);
    // Effect pictures are one world unit across, so that a scale is their size in tiles.
    EXPECT_FLOAT_EQ(registry->Effect("shock-ring")->Size().x, 1);
}

TEST(UnitFixture, AFolderThatCannotBeMadeIsReported) {
    Testing::TempFolder folder("quildor-unitfixture");
    // A plain file stands where the parent folder would have to be, so making "art" beneath it
    // must fail.
    const std::filesystem::path blocker = folder.Write("file", "not a folder");
    const Engine::Result<> written = UnitFixture::Write(blocker / "art");
    ASSERT_FALSE(written);
    EXPECT_NE(written.Error().find("cannot make"), std::string::npos) << written.Error();
}

} // namespace
} // namespace Quildor::Tools
