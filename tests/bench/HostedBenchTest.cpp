#include "bench/HostedBench.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/PngFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MissingDevice.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TempFolder.h"
#include "tools/unitfixture/UnitFixture.h"

namespace Quildor::Bench {
namespace {

namespace fs = std::filesystem;
using Rgb = std::array<int, 3>;
constexpr double Step = 1.0 / 60;

// What a picture showed when it was taken: the scene time, the units' places and the particles'.
struct Taken {
    double time;
    std::vector<ArenaBench::Unit> units;
    std::vector<Engine::Vec2> particles;
};

// The bench on the scene host with a window (offscreen) and the fixed-step clock, run until it
// quits, noting the moment each numbered picture appeared.
struct HostedRun {
    Testing::TempAssets assets;
    Testing::TempFolder shots{"quildor-bench-shots"};
    Testing::LogCapture log;
    Engine::FixedFrameClock clock{Step};
    std::unique_ptr<Engine::SceneHost> host;
    std::string why;
    std::map<int, Taken> taken;
    int exitCode = -1;
    double endedAt = 0;

    bool Open() {
        auto opened = Engine::SceneHost::Open({.Window = {.Width = 540, .Height = 960}, .Clock = &clock});
        if (!opened) {
            why = opened.Error();
            return false;
        }
        host = std::move(opened).Value();
        return true;
    }
    fs::path Shot(int n) const { return shots.Path() / ("shot-" + std::to_string(n) + ".png"); }

    void Run(HostedBench& bench) {
        host->Begin(bench);
        for (int frame = 0; frame < 60 * 30; ++frame) {
            const bool more = host->Step();
            for (int n = 1; n <= 3; ++n) {
                if (taken.count(n) || !fs::exists(Shot(n))) continue;
                Taken t{host->Time(), bench.Bench()->units, {}};
                for (const auto& p : bench.Bench()->particles)
                    if (p.alive) t.particles.push_back(p.pos);
                taken[n] = std::move(t);
            }
            if (!more) break;
        }
        endedAt = host->Time();
        exitCode = bench.ExitCode(host->ExitCode());
    }
};

std::vector<std::string> Lines(const Testing::LogCapture& log, const std::string& start) {
    std::vector<std::string> out;
    for (const std::string& l : log.Lines())
        if (l.rfind(start, 0) == 0) out.push_back(l);
    return out;
}

// The colour of a picture at a point of the arena in tiles, lifted by `up` world units.
Rgb At(const Engine::Texture& picture, const Engine::Camera& camera, Engine::Vec2 tile, float up = 0) {
    const Engine::Vec2 p = camera.WorldToScreen({tile.x, tile.y * ArenaBench::DepthScale + up, 0});
    const auto px = picture.PixelBytes(static_cast<int>(p.x), static_cast<int>(p.y));
    return {px[0], px[1], px[2]};
}

bool Near(Rgb got, Rgb want, int tolerance) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > tolerance) return false;
    return true;
}

std::string Str(Rgb c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

float Distance(Engine::Vec2 a, Engine::Vec2 b) {
    return (a - b).Length();
}

// Nothing of the scene near a point: no unit within 2 tiles and no particle within 2.5.
bool Clear(const Taken& t, Engine::Vec2 p) {
    for (const auto& u : t.units)
        if (Distance(u.pos, p) < 2) return false;
    for (Engine::Vec2 q : t.particles)
        if (Distance(q, p) < 2.5f) return false;
    return true;
}

// The overlay as the picture shows it: white text along each line of figures and in each button's
// caption, and the buttons' dark faces around their captions (almost opaque, so whatever walks
// beneath hardly shows through).
void ExpectOverlayShows(const Engine::Texture& picture, Engine::Ui::DebugOverlay& overlay) {
    Engine::Ui::Panel& panel = overlay.GetPanel();
    struct Counted {
        int text = 0, face = 0, all = 0;
    };
    auto count = [&](const Engine::Ui::Element* e) {
        Counted n;
        if (!e) return n;
        const Engine::Rect r = e->PanelBox();
        const Engine::Vec2 a = panel.PanelToScreen({r.x, r.y + r.h}),
                           b = panel.PanelToScreen({r.x + r.w, r.y});
        for (int y = static_cast<int>(a.y) + 1; y < static_cast<int>(b.y) - 1; ++y) {
            for (int x = static_cast<int>(a.x) + 1; x < static_cast<int>(b.x) - 1; ++x) {
                const auto px = picture.PixelBytes(x, y);
                const Rgb c{px[0], px[1], px[2]};
                n.text += c[0] > 200 && c[1] > 200 && c[2] > 200;
                n.face += Near(c, {54, 50, 61}, 6);
                ++n.all;
            }
        }
        return n;
    };
    // The four lines of figures come first in the overlay's area.
    const Engine::Ui::Element& area = *panel.Root().ChildAt(0);
    for (size_t i = 0; i < 4; ++i) {
        const auto* line = dynamic_cast<const Engine::Ui::Label*>(area.ChildAt(i));
        ASSERT_NE(line, nullptr) << i;
        const Counted n = count(line);
        EXPECT_GT(n.all, 0) << line->Text();
        EXPECT_GT(n.text, n.all / 50) << line->Text() << ": " << n.text << " of " << n.all;
    }
    for (const std::string button : {"+4 units", "-4 units", "Effects on"}) {
        const Counted n = count(panel.Root().Find(button));
        EXPECT_GT(n.all, 0) << button;
        EXPECT_GT(n.text, n.all / 200) << button << ": " << n.text << " of " << n.all;
        EXPECT_GT(n.face, n.all / 2) << button << ": " << n.face << " of " << n.all;
    }
}

TEST(HostedBench, OnTheFixedClockTakesThreeNumberedShotsAtTheirTimesAndQuits) {
    HostedRun run;
    if (!run.Open()) QUILDOR_MISSING_DEVICE("no offscreen OpenGL ES 3.0 context on this machine: " + run.why);
    ASSERT_TRUE(Tools::UnitFixture::Write(run.assets.Root()));
    HostedBench bench({"quildor-bench", "-snapshot", (run.shots.Path() / "shot-{n}.png").string()});
    run.Run(bench);

    ASSERT_EQ(run.taken.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_GE(run.taken[n].time, ArenaBench::SnapshotTimes[n - 1] - 1e-4) << n;
        EXPECT_LT(run.taken[n].time, ArenaBench::SnapshotTimes[n - 1] + Step) << n;
    }
    EXPECT_GE(run.endedAt, 7.0 - 1e-4);
    EXPECT_LT(run.endedAt, 7.0 + 2 * Step);
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<std::string> lines = Lines(run.log, "Quildor bench snapshot");
    ASSERT_EQ(lines.size(), 3u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(lines[n - 1],
                  "Quildor bench snapshot " + std::to_string(n) + ": FPS 60, slowest 16.7 ms, units 12");
    EXPECT_EQ(run.host->TargetFrameRate(), 60);
    EXPECT_FALSE(run.host->VSync());

    // The third picture, probed where the scene stood when it was taken.
    Engine::Result<Engine::TexturePtr> read = Engine::PngFile::Read(run.Shot(3));
    ASSERT_TRUE(read) << read.Error();
    const Engine::Texture& picture = *read.Value();
    ASSERT_EQ(picture.Width(), 540);
    ASSERT_EQ(picture.Height(), 960);
    const Engine::Camera& camera = run.host->MainCamera();
    const Taken& t = run.taken[3];

    // A clear tile centre of each colour: the lighter where the tile's corner sum is even.
    const Rgb light{91, 74, 60}, dark{85, 69, 56};
    std::array<bool, 2> probed{false, false};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 18; ++x) {
            const int even = (x + y) % 2 == 0;
            const Engine::Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // Away from the overlay's corner, too.
            if (probed[even] || (x < 10 && y > 20) || !Clear(t, centre)) continue;
            const Rgb got = At(picture, camera, centre);
            EXPECT_TRUE(Near(got, even ? light : dark, 1)) << x << ", " << y << ": " << Str(got);
            probed[even] = true;
        }
    }
    EXPECT_TRUE(probed[0] && probed[1]);
    EXPECT_TRUE(Near(At(picture, camera, {9, -2}), {27, 22, 38}, 1)) << Str(At(picture, camera, {9, -2}));

    // A walker standing clear of the rest shows its lighter belly above its feet (its sprite's
    // pivot), whichever way it faces and wherever its walk or swing is.
    bool body = false;
    for (size_t i = 0; i < t.units.size() && !body; ++i) {
        const ArenaBench::Unit& u = t.units[i];
        const auto& spec = Tools::UnitFixture::Units[i % Tools::UnitFixture::Units.size()];
        if (spec.kind != Tools::UnitFixture::Kind::Walker) continue;
        bool alone = true;
        for (size_t k = 0; k < t.units.size(); ++k)
            if (k != i && Distance(t.units[k].pos, u.pos) < 2.5f) alone = false;
        for (Engine::Vec2 q : t.particles)
            if (Distance(q, u.pos) < 2.5f) alone = false;
        if (!alone) continue;
        const Rgb base{(spec.rgb >> 16) & 255, (spec.rgb >> 8) & 255, spec.rgb & 255};
        Rgb belly;
        for (int c = 0; c < 3; ++c) belly[c] = static_cast<int>(std::lround(base[c] + (255 - base[c]) * 0.2));
        // Five texels left of the middle, clear of the swinging club on either side.
        const float texel = 1 / Tools::UnitFixture::BodyPixelsPerUnit;
        const Rgb got = At(picture, camera, {u.pos.x - 5 * texel, u.pos.y}, (24 - 6.4f) * texel);
        EXPECT_TRUE(Near(got, belly, 4)) << spec.id << ": " << Str(got) << " for " << Str(belly);
        body = true;
    }
    EXPECT_TRUE(body) << "no walker stood clear of the rest";

    // The overlay, drawn over the arena before the picture was taken.
    ExpectOverlayShows(picture, bench.Overlay());
}

TEST(HostedBench, WithoutARegistryTheGroundAndOverlayShowAndNothingFails) {
    HostedRun run;
    if (!run.Open()) QUILDOR_MISSING_DEVICE("no offscreen OpenGL ES 3.0 context on this machine: " + run.why);
    HostedBench bench({"quildor-bench", "-snapshot", (run.shots.Path() / "shot-{n}.png").string()});
    run.Run(bench);
    ASSERT_EQ(run.taken.size(), 3u);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Lines(run.log, "Quildor bench snapshot").size(), 3u);
    EXPECT_TRUE(run.log.Contains("no unit registry"));
    EXPECT_TRUE(bench.Bench()->units.empty());
    EXPECT_NE(bench.Overlay().GetPanel().Root().Find("Units 0   particles 0"), nullptr);
    Engine::Result<Engine::TexturePtr> read = Engine::PngFile::Read(run.Shot(1));
    ASSERT_TRUE(read) << read.Error();
    const Engine::Camera& camera = run.host->MainCamera();
    EXPECT_TRUE(Near(At(*read.Value(), camera, {14.5f, 3.5f}), {85, 69, 56}, 1));
    EXPECT_TRUE(Near(At(*read.Value(), camera, {15.5f, 3.5f}), {91, 74, 60}, 1));
    ExpectOverlayShows(*read.Value(), bench.Overlay());
}

TEST(HostedBench, AShotThatCannotBeWrittenFailsTheRunInPlaceOfItsLine) {
    HostedRun run;
    if (!run.Open()) QUILDOR_MISSING_DEVICE("no offscreen OpenGL ES 3.0 context on this machine: " + run.why);
    const std::string path = (run.shots.Path() / "missing" / "shot-{n}.png").string();
    HostedBench bench({"quildor-bench", "-units", "2", "-snapshot", path});
    run.Run(bench);
    EXPECT_TRUE(Lines(run.log, "Quildor bench snapshot").empty());
    const std::vector<std::string> failed = Lines(run.log, "Quildor: could not write ");
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed[0].rfind("Quildor: could not write " +
                                  (run.shots.Path() / "missing" / "shot-1.png").string() + ": ",
                              0),
              0u)
        << failed[0];
    EXPECT_NE(run.exitCode, 0);
    EXPECT_GE(run.endedAt, 7.0 - 1e-4);
}

} // namespace
} // namespace Quildor::Bench
