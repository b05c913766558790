/*
 * Runs the bench together with its debug overlay and uses it through the panel, reading labels and
 * sending pointer events to buttons. A press is only queued input for the overlay, so the tests
 * run another frame after it before they check the bench. Elements are looked up by caption, which
 * makes the exact button texts part of what is tested.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/DebugOverlay.h"
#include "tests/bench/BenchFixture.h"
#include "tests/support/FixedAdvanceMeasurer.h"

namespace Quildor::Bench {
namespace {

using Engine::Ui::DebugOverlay;
using Engine::Ui::PointerEventType;

// A bare bench with its overlay, run a frame at a time: the update, then the overlay.
struct OverlayBench : BareBench {
    DebugOverlay gui{Engine::Ui::Panel::Options{std::make_shared<Testing::FixedAdvanceMeasurer>(), nullptr}};

    void Frame(float dt = 1.0f / 60) {
        host.Frame(bench, dt);
        bench.Overlay(gui);
    }
    // Returns null when no label carries that name, which the tests use to tell "Effects on" from
    // "Effects off".
    Engine::Ui::Label* Find(const std::string& name) {
        return gui.GetPanel().Root().Find<Engine::Ui::Label>(name);
    }
    // Groups the labels by prefix in the order listed here, whatever their order in the panel, so
    // index 2 is the unit line as long as FPS and Memory have one label each. The overlay must
    // have run once, because the panel's first child is used unchecked.
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (const std::string_view name : {"FPS", "Memory", "Units", "Ready"}) {
            const Engine::Ui::Element& area = *gui.GetPanel().Root().ChildAt(0);
            for (size_t i = 0; i < area.ChildCount(); ++i)
                if (auto* l = dynamic_cast<Engine::Ui::Label*>(area.ChildAt(i));
                    l && l->Text().rfind(name, 0) == 0)
                    out.push_back(l->Text());
        }
        return out;
    }
    // A press and release at the middle of a button, through the panel.
    void Press(const std::string& caption) {
        Engine::Ui::Element* b = Find(caption);
        // A failed assertion leaves only this helper, and the calling test carries on. The
        // button's box comes from the panel's layout, so a frame has to run before a press.
        ASSERT_NE(b, nullptr) << caption;
        const Engine::Rect r = b->PanelBox();
        const Engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        gui.GetPanel().SendPointer(PointerEventType::Down, at);
        gui.GetPanel().SendPointer(PointerEventType::Up, at);
    }
};

TEST(ArenaBenchOverlay, ShowsTheFiguresAndCounts) {
    OverlayBench b;
    b.Put(MakeArt({.clips = {{"walk"}}}), {5, 10}, {0, 1});
    b.Put(MakeArt({.clips = {{"walk"}}}), {6, 10}, {0, 1});
    b.bench.Spawn(EffectSprite("embers"), {4, 10}, {}, 0, 0, 9, 1, 1);
    // Both sizes are cut to whole megabytes, not rounded: 5.5 MB shows as 5, and one byte short of
    // 2 MB shows as 1.
    b.host.heapBytes = 5 * 1024 * 1024 + 512 * 1024;
    b.host.graphicsBytes = 2 * 1024 * 1024 - 1;
    // The frame that follows adds 1/60 s and brings the time to 1.76, shown as 1.8.
    b.host.realTime = 1.76 - 1.0 / 60;
    b.Frame();
    // The figures are set after the frame, and only the overlay is run again, so no update can
    // replace them before they are shown.
    b.bench.fps = 59.6f;
    b.bench.worstMs = 17.26f;
    b.bench.Overlay(b.gui);
    EXPECT_EQ(b.Labels(),
              (std::vector<std::string>{"FPS 60   slowest frame 17.3 ms", "Memory 5 MB + graphics 1 MB",
                                        "Units 2   particles 1", "Ready after 1.8 s"}));
    EXPECT_NE(b.Find("+4 units"), nullptr);
    EXPECT_NE(b.Find("-4 units"), nullptr);
    EXPECT_NE(b.Find("Effects on"), nullptr);
}

TEST(ArenaBenchOverlay, TheUnitButtonsAddFourAndRemoveUpToFour) {
    OverlayBench b;
    const Art::UnitArtPtr art = MakeArt({.clips = {{"walk"}}});
    b.Put(art, {5, 10}, {0, 1});
    b.Put(art, {6, 10}, {0, 1});
    b.Frame();
    b.Press("-4 units");
    b.Frame();
    EXPECT_TRUE(b.bench.units.empty());
    b.Frame();
    // Removing from an empty bench must do nothing.
    b.Press("-4 units");
    b.Frame();
    EXPECT_TRUE(b.bench.units.empty());
    b.Press("+4 units");
    b.Frame();
    EXPECT_EQ(b.bench.units.size(), 4u);
    b.Frame(); // the figures above the buttons show the new count from the next frame
    EXPECT_EQ(b.Labels()[2], "Units 4   particles 0");
}

TEST(ArenaBenchOverlay, EffectsOffStopsNewHitSprites) {
    OverlayBench b;
    b.bench.registry.effects = {EffectSprite("impact-star"), EffectSprite("shock-ring"),
                                EffectSprite("embers")};
    const Art::UnitArtPtr drum = MakeArt({.id = "taiko",
                                          .clips = {{"attack", 4, 0.5f, false}},
                                          .periodTicks = 12,
                                          .hitTick = 2,
                                          .building = true});
    b.Put(drum, {5, 10}, {0, 1}, "idle");
    int swings = 0;
    // Runs whole frames and returns the highest number of live particles seen, so even a picture
    // that lasts one frame is noticed.
    auto run = [&](float seconds) {
        int most = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            const float clock = b.bench.units[0].clipTime;
            b.Frame();
            // The clip clock only drops when a new swing begins, so a lower value than before the
            // frame counts as one swing.
            if (b.bench.units[0].clip == "attack" && b.bench.units[0].clipTime < clock) ++swings;
            most = std::max(most, b.bench.AliveParticles());
        }
        return most;
    };
    EXPECT_GT(run(4), 0);
    b.Press("Effects on");
    b.Frame();
    EXPECT_FALSE(b.bench.effects);
    b.Frame();
    ASSERT_NE(b.Find("Effects off"), nullptr);
    const size_t pool = b.bench.particles.size();
    // Pictures from a hit live at most 0.5 s, so none is left when the next run starts counting.
    run(0.5f); // what was thrown before fades out
    swings = 0;
    EXPECT_EQ(run(6), 0);
    // Without this check the test would also pass if the drum had stopped. At one swing per 0.6 s,
    // 6 s hold about ten.
    EXPECT_GT(swings, 3) << "the drum went on swinging";
    // Dead entries are reused, so an unchanged pool alone would not rule out new pictures; the
    // peak of 0 above does.
    EXPECT_EQ(b.bench.particles.size(), pool);
    b.Press("Effects off");
    b.Frame();
    EXPECT_TRUE(b.bench.effects);
    EXPECT_GT(run(4), 0);
}

TEST(ArenaBenchOverlay, ScalesWithTheScreensDotsPerInch) {
    OverlayBench b;
    b.host.dpi = 320;
    b.Frame();
    const Engine::Rect area = b.gui.GetPanel().Root().ChildAt(0)->PanelBox();
    // 540 pixels show 1080 panel units: an overlay unit at scale 2 is 4 panel units.
    EXPECT_FLOAT_EQ(area.x, 32);
    // At 4 panel units each, the expected figures are a left edge of 8, a width of 260 and a
    // button height of 36 overlay units.
    EXPECT_FLOAT_EQ(area.w, 1040);
    EXPECT_FLOAT_EQ(b.Find("+4 units")->PanelBox().h, 144);
}

} // namespace
} // namespace Quildor::Bench
