#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/DebugOverlay.h"
#include "tests/bench/BenchFixture.h"
#include "tests/support/OffscreenGl.h"
#include "tools/unitfixture/UnitFixture.h"

namespace Quildor::Bench {
namespace {

using Rgb = std::array<int, 3>;
constexpr int W = 540, H = 960;

// The bench on the painted art drawn offscreen, read back at sample pixels.
struct BenchShot : Testing::OffscreenGl<W, H> {
    void SetUp() override {
        OffscreenGl::SetUp();
        if (!renderer) return;
        const Engine::Result<> written = Tools::UnitFixture::Write(assets.Root());
        ASSERT_TRUE(written) << written.Error();
    }

    // The colour at a point of the arena in tiles, lifted by `up` world units.
    Rgb At(float x, float y, float up = 0) {
        const Engine::Vec2 p = host.camera.WorldToScreen({x, y * ArenaBench::DepthScale + up, 0});
        const auto px = renderer->ReadPixels(static_cast<int>(p.x), static_cast<int>(p.y), 1, 1);
        return {px[0], px[1], px[2]};
    }

    Testing::TempAssets assets;
    Testing::LogCapture log;
    FakeBenchHost host{W, H};
};

bool Near(Rgb got, Rgb want) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > 1) return false;
    return true;
}

::testing::AssertionResult Is(Rgb got, Rgb want) {
    if (Near(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got[0] << ", " << got[1] << ", " << got[2] << ") is not ("
                                         << want[0] << ", " << want[1] << ", " << want[2] << ")";
}

TEST_F(BenchShot, GroundInTwoColoursOverTheBackgroundAndAUnitWhereItStands) {
    ArenaBench bench(host);
    const std::vector<std::string_view> args = {"quildor-bench", "-units", "1"};
    bench.Start(args);
    for (int i = 0; i < 30; ++i) host.Frame(bench, 1.0f / 60);
    renderer->Render(host.scene, host.camera);

    const Rgb light{91, 74, 60}, dark{85, 69, 56}, background{27, 22, 38};
    // Tiles whose corner sums are even take the lighter colour.
    EXPECT_TRUE(Is(At(14.5f, 3.5f), dark));
    EXPECT_TRUE(Is(At(15.5f, 3.5f), light));
    EXPECT_TRUE(Is(At(15.5f, 4.5f), dark));
    EXPECT_TRUE(Is(At(0.5f, 31.5f), dark));
    EXPECT_TRUE(Is(At(17.5f, 0.5f), dark));
    EXPECT_TRUE(Is(At(0.5f, 0.5f), light));
    // Below the arena's near edge and above its far edge lies the background.
    EXPECT_TRUE(Is(At(9, -2), background));
    EXPECT_TRUE(Is(At(9, 33.5f), background));

    // The oni's red body above where it stands (its sprite's pivot is at its feet).
    ASSERT_EQ(bench.units.size(), 1u);
    const ArenaBench::Unit& u = bench.units[0];
    const Rgb body = At(u.pos.x, u.pos.y, (26 - 6.4f) / Tools::UnitFixture::BodyPixelsPerUnit);
    EXPECT_GT(body[0], body[1] + 60) << body[0] << " " << body[1] << " " << body[2];
    EXPECT_GT(body[0], body[2] + 60);
    // Its shadow darkens the ground beside its feet.
    const Rgb shadow = At(u.pos.x + 0.2f, u.pos.y);
    EXPECT_LT(shadow[0], dark[0] - 5);
}

TEST_F(BenchShot, TheOverlaysTextAndButtonsShowOverTheArena) {
    ArenaBench bench(host);
    bench.Start(std::vector<std::string_view>{"quildor-bench"});
    Engine::Ui::DebugOverlay gui;
    for (int i = 0; i < 90; ++i) {
        host.Frame(bench, 1.0f / 60);
        bench.Overlay(gui);
    }
    renderer->Render(host.scene, host.camera);
    gui.Draw(*renderer);
    // Near-white text pixels along the first line, none in the empty area below the buttons.
    auto bright = [&](int x0, int y0, int x1, int y1) {
        const auto px = renderer->ReadPixels(x0, H - y1, x1 - x0, y1 - y0);
        int n = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            if (px[i] > 200 && px[i + 1] > 200 && px[i + 2] > 200) ++n;
        return n;
    };
    const Engine::Rect line = gui.GetPanel().Root().ChildAt(0)->ChildAt(0)->PanelBox();
    const Engine::Vec2 topLeft = gui.GetPanel().PanelToScreen({line.x, line.y});
    const Engine::Vec2 bottomRight = gui.GetPanel().PanelToScreen({line.x + line.w, line.y + line.h});
    EXPECT_GT(bright(static_cast<int>(topLeft.x), H - static_cast<int>(topLeft.y),
                     static_cast<int>(bottomRight.x), H - static_cast<int>(bottomRight.y)),
              40);
    EXPECT_EQ(bright(20, 300, 260, 400), 0);
}

} // namespace
} // namespace Quildor::Bench
