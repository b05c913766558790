/*
 * Moves a HUD through time in small fixed frames and checks what its timers leave in the element
 * styles: toast and hint opacity, the lamp's flash, the pop of newly lit lanterns, and which
 * pictures those lanterns carry. Tests build their own HudRig and run a frame before the first HUD
 * call, then alternate HUD calls with frames and read the outcome through Style() or HudInside.
 * Many expected values follow from how many frames ran since the last call, so adding or dropping
 * a frame changes them.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/HudInside.h"
#include "tests/support/HudRig.h"

namespace Quildor::Testing {
namespace {

// Frame counts and indices below are worked out from this step: 20 frames make 1 s, and one frame
// takes a 0.35 s timer to 0.3 s. Changing it means reworking them.
constexpr float Dt = 0.05f;

// Steps the rig to `seconds` after its clock's start in frames of Dt.
struct Clocked {
    HudRig& rig;
    // Counts just the frames run by To. The set-up frame before the clock is made is left out, so
    // 0 is the moment of the HUD call under test.
    float now = 0;
    void To(float seconds) {
        // The half frame of slack absorbs rounding in the summed steps; a sum a hair under the
        // target would otherwise run one frame too many. Going from 0.05 to 0.5 takes nine frames.
        // A time already passed runs none.
        while (now + Dt / 2 < seconds) {
            rig.Frame(Dt);
            now += Dt;
        }
    }
};

float Opacity(HudRig& rig, std::string_view name) {
    return rig.Find(name).Style().Opacity;
}

TEST(HudTimers, ToastStaysOpaqueThenFadesAndASecondRestartsIt) {
    // The samples fit a straight fade from 1.1 s to 1.4 s, which is at half opacity midway, at
    // 1.25 s.
    const struct {
        float at, opacity;
    } single[] = {{0.05f, 1}, {0.5f, 1}, {1.1f, 1}, {1.25f, 0.5f}, {1.4f, 0}, {2.0f, 0}};
    HudRig rig;
    rig.Frame();
    Clocked clock{rig};
    rig->Toast("Not enough energy");
    for (const auto& s : single) {
        clock.To(s.at);
        EXPECT_NEAR(Opacity(rig, "toast"), s.opacity, 1e-3) << "at " << s.at << " s";
    }
    EXPECT_EQ(rig.Find<Engine::Ui::Label>("toast").Text(), "Not enough energy");

    HudRig again;
    again.Frame();
    Clocked twice{again};
    again->Toast("first");
    twice.To(1.0f);
    again->Toast("second");
    // These times stay on the clock that began with the first toast, so 2.25 is 1.25 s after the
    // second call at 1.0. Had the first timer run on, the toast would already be gone at 1.5.
    const struct { float at, opacity; } restarted[] = {{1.5f, 1}, {2.1f, 1}, {2.25f, 0.5f}, {2.4f, 0}};
    for (const auto& s : restarted) {
        twice.To(s.at);
        EXPECT_NEAR(Opacity(again, "toast"), s.opacity, 1e-3) << "at " << s.at << " s";
    }
    EXPECT_EQ(again.Find<Engine::Ui::Label>("toast").Text(), "second");
}

// The hint box's opacity frame by frame from a Hint call, with a ClearHint at `clearAt` (< 0: none).
std::vector<float> HintOpacities(float seconds, float clearAt, float until) {
    HudRig rig;
    rig.Frame();
    rig->Hint("Drag a card onto the arena", seconds);
    std::vector<float> out;
    // t is the time at the end of the frame, so entry i holds the opacity at (i + 1) * Dt.
    for (float t = Dt; t < until + Dt / 2; t += Dt) {
        // The clear goes in before the frame that starts at clearAt. For 1.0 that is the frame
        // ending at 1.05, which lands at index 20. Times are matched within half a frame because t
        // is a rounded sum.
        if (clearAt >= 0 && std::abs(t - Dt - clearAt) < Dt / 2) rig->ClearHint();
        rig.Frame(Dt);
        out.push_back(Opacity(rig, "hintBox"));
    }
    return out;
}

TEST(HudTimers, HintEasesInAndFadesOut) {
    // A long hint rises 18 units into place within 0.35 s and is fully visible.
    HudRig rig;
    rig.Frame();
    rig->Hint("Drag a card onto the arena");
    EXPECT_TRUE(rig->Hinting());
    rig.Frame(Dt);
    EXPECT_GT(rig.Find("hintBox").Style().TranslateY.Value, 5.0f) << "starts below its place";
    // With the frame above this makes eight, or 0.4 s, just past the 0.35 s rise.
    for (int i = 0; i < 7; ++i) rig.Frame(Dt);
    EXPECT_NEAR(Opacity(rig, "hintBox"), 1, 1e-4);
    EXPECT_NEAR(rig.Find("hintBox").Style().TranslateY.Value, 0, 1e-4);

    // A hint of 0.2 s never gets past half opacity.
    auto shortHint = HintOpacities(0.2f, -1, 0.5f);
    // The hint's 0.2 s run out before a 0.35 s rise could finish.
    EXPECT_LT(*std::max_element(shortHint.begin(), shortHint.end()), 0.5f);
    EXPECT_GT(*std::max_element(shortHint.begin(), shortHint.end()), 0.1f) << "it does show";
    EXPECT_EQ(shortHint.back(), 0);

    // ClearHint with 3 s left fades it out within 0.4 s; with 0.2 s left it changes nothing.
    auto cleared = HintOpacities(3, 1.0f, 2.0f);
    const size_t clearedAt = 20; // the frame after 1 s
    // Index 19 is the frame ending at 1 s, the last one before the clear.
    EXPECT_NEAR(cleared[clearedAt - 1], 1, 1e-4);
    EXPECT_GT(cleared[clearedAt], 0.5f);
    // Index 27 is the eighth frame after the clear: 8 * 0.05 = 0.4 s.
    EXPECT_EQ(cleared[clearedAt + 7], 0) << "gone 0.4 s after the clear";
    // Both runs take identical steps, so the opacities can be compared exactly, frame for frame.
    EXPECT_EQ(HintOpacities(1.2f, 1.0f, 1.5f), HintOpacities(1.2f, -1, 1.5f));
}

TEST(HudTimers, LampFlashesWhenTheWholeEnergyRisesAndPulsesWhenFull) {
    const Sim::PlayerState p = HudRig::Player({"kappa", "oni", "hanabi", "kaze"}, "tengu", 5000);
    const struct {
        const char* name;
        std::vector<float> energies; // one SetHand each, a frame between
        bool flash;                  // the last one flashed the lamp
    } cases[] = {
        {"the program's first hand", {5.0f}, false},
        {"4.9 to 5.0", {4.9f, 5.0f}, true},
        {"9.9 to 10", {9.9f, 10}, true},
        {"within one whole number", {5.2f, 5.9f}, false},
        {"falling", {5.0f, 4.2f}, false},
        {"falling after a rise", {4.9f, 5.0f, 4.9f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HudRig rig;
        rig.Frame();
        for (float e : c.energies) {
            // Twelve frames are 0.6 s, longer than the 0.35 s flash. Without them the flash of 4.9
            // to 5.0 would still be running when the energy falls again, and that case would fail.
            rig.Frames(12, Dt); // any earlier flash is over
            rig->SetHand(p, e, -1, -1);
        }
        rig.Frame(Dt);
        auto& frame = HudInside::Frame(*rig);
        // One frame has run since the last SetHand, so 0.35 - 0.05 = 0.3 s of the flash is left.
        // The scale follows that share: 1 + 0.2 * 0.3 / 0.35 is about 1.17.
        EXPECT_NEAR(frame.energyFlash, c.flash ? 0.3f : 0, 1e-5);
        EXPECT_NEAR(rig.Find("lamp").Style().Scale.x, c.flash ? 1 + 0.2f * 0.3f / 0.35f : 1, 1e-5);
        // The label drops the fraction: 5.9 reads 5 and 4.9 reads 4.
        EXPECT_EQ(rig.Find<Engine::Ui::Label>("energyText").Text(),
                  std::to_string(static_cast<int>(c.energies.back())));
    }

    // The halo rests at 0.65 below 10 and pulses between 0.65 and 1 (clamped) at 10.
    for (float energy : {9.5f, 10.0f}) {
        HudRig rig;
        rig.Frame();
        rig->SetHand(p, energy, -1, -1);
        // Both start outside the range of an opacity, so the first frame replaces them.
        float lo = 2, hi = -1;
        for (int i = 0; i < 80; ++i) {
            rig.Frame(Dt);
            const float o = Opacity(rig, "halo");
            lo = std::min(lo, o);
            hi = std::max(hi, o);
        }
        if (energy < 10) {
            EXPECT_NEAR(lo, 0.65f, 1e-5);
            EXPECT_NEAR(hi, 0.65f, 1e-5);
        } else {
            // Frames may step past the lowest point of the pulse, hence the loose tolerance here.
            // The top is clamped flat at 1, so it is met closely.
            EXPECT_NEAR(lo, 0.65f, 0.01f);
            EXPECT_NEAR(hi, 1, 1e-5);
        }
    }
}

TEST(HudTimers, NewlyLitLanternsPop) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> calls;  // SetCrowns (own, enemy), a frame between
        std::vector<int> ownPopped, enemyPopped; // by the last call
        int ownLit, enemyLit;
    } cases[] = {
        {"one, then a second", {{1, 0}, {2, 0}}, {1}, {}, 2, 0},
        {"back to none", {{1, 0}, {2, 0}, {0, 0}}, {}, {}, 0, 0},
        {"one again after none", {{1, 0}, {2, 0}, {0, 0}, {1, 0}}, {0}, {}, 1, 0},
        {"all six at once", {{0, 0}, {3, 3}}, {0, 1, 2}, {0, 1, 2}, 3, 3},
        {"more than three", {{5, 4}}, {0, 1, 2}, {0, 1, 2}, 3, 3},
        {"unchanged", {{2, 1}, {2, 1}}, {}, {}, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HudRig rig;
        rig.Frame();
        auto& frame = HudInside::Frame(*rig);
        for (auto [own, enemy] : c.calls) {
            rig.Frames(10, Dt); // earlier pops are over
            rig->SetCrowns(own, enemy);
        }
        for (int side = 0; side < 2; ++side) {
            const auto& pops = side == 0 ? frame.ownPop : frame.enemyPop;
            const auto& popped = side == 0 ? c.ownPopped : c.enemyPopped;
            const auto& icons = side == 0 ? frame.ownCrowns : frame.enemyCrowns;
            const int lit = side == 0 ? c.ownLit : c.enemyLit;
            for (int i = 0; i < 3; ++i) {
                const bool want = std::count(popped.begin(), popped.end(), i) > 0;
                // No frame runs after the last SetCrowns, so a fresh pop still holds its full time
                // and an untouched one is exactly 0. Going from 1 to 2 lit pops only icon 1.
                EXPECT_EQ(pops[static_cast<size_t>(i)], want ? Arena::Hud::CrownPop : 0)
                    << (side == 0 ? "own" : "enemy") << " icon " << i;
                EXPECT_EQ(icons[static_cast<size_t>(i)]->Style().BackgroundImage.Sprite,
                          i < lit ? frame.crown : frame.crownEmpty)
                    << (side == 0 ? "own" : "enemy") << " icon " << i;
            }
        }
    }
}

TEST(HudTimers, PopWobblesFromAboutOneAndAHalfAndSettlesOnOne) {
    HudRig rig;
    rig.Frame();
    rig->SetCrowns(1, 0);
    Engine::Ui::Element& icon = *HudInside::Frame(*rig).ownCrowns[0];
    // A very short frame catches the pop close to its start; a whole Dt would already be well into
    // the wobble.
    rig.Frame(0.01f);
    EXPECT_NEAR(icon.Style().Scale.x, 1.45f, 0.05f);
    float lo = 2;
    for (int i = 0; i < 8; ++i) {
        rig.Frame(Dt);
        lo = std::min(lo, icon.Style().Scale.x);
    }
    EXPECT_LT(lo, 1) << "it swings below its size";
    rig.Frames(2, Dt);
    // After 0.01 + 10 * 0.05 = 0.51 s the pop has to end on exactly 1, not merely close to it.
    EXPECT_EQ(icon.Style().Scale.x, 1);
    EXPECT_EQ(HudInside::Frame(*rig).enemyCrowns[0]->Style().Scale.x, 1) << "the other side stays";
}

TEST(HudTimers, SetLanternsTakesEffectAtTheNextSetCrownsAndNullsRestoreTheDefaults) {
    HudRig rig;
    rig.Frame();
    auto& frame = HudInside::Frame(*rig);
    const Engine::SpritePtr on = HudFixtureArt::Lantern(true), off = HudFixtureArt::Lantern(false),
                            other = UiFixtureArt::Still();
    const Engine::Color glow{0.3f, 0.9f, 1, 1};
    // The order is own lit, own unlit, enemy lit, enemy unlit, then the glow of the player's side.
    rig->SetLanterns(on, off, other, off, glow);
    EXPECT_EQ(frame.ownCrowns[0]->Style().BackgroundImage.Sprite, frame.crownEmpty) << "not before SetCrowns";
    rig->SetCrowns(1, 1);
    EXPECT_EQ(frame.ownCrowns[0]->Style().BackgroundImage.Sprite, on);
    EXPECT_EQ(frame.ownCrowns[1]->Style().BackgroundImage.Sprite, off);
    EXPECT_EQ(frame.enemyCrowns[0]->Style().BackgroundImage.Sprite, other);
    EXPECT_EQ(frame.enemyCrowns[2]->Style().BackgroundImage.Sprite, off);

    rig->SetLanterns(nullptr, nullptr, nullptr, nullptr, glow);
    // The counts are the same as in the previous call, so SetCrowns has to set the pictures again
    // even when no lantern changes.
    rig->SetCrowns(1, 1);
    EXPECT_EQ(frame.ownCrowns[0]->Style().BackgroundImage.Sprite, frame.crown);
    EXPECT_EQ(frame.ownCrowns[1]->Style().BackgroundImage.Sprite, frame.crownEmpty);
    EXPECT_EQ(frame.enemyCrowns[0]->Style().BackgroundImage.Sprite, frame.crown);
    // Null pictures bring back the defaults, but the glow passed with them still applies.
    EXPECT_EQ(frame.ownGlow, glow);
}

TEST(HudTimers, LanternIconsArePaintedOnlyWhenBothPicturesExist) {
    const struct {
        const char* name;
        HudRig::Art art;
        std::vector<std::string> without;
        bool painted;
    } cases[] = {
        {"no art", HudRig::Art::None, {}, false},
        {"both lanterns", HudRig::Art::Fixtures, {}, true},
        {"only the lit one", HudRig::Art::Fixtures, {"Ui/lantern-off"}, false},
        {"only the unlit one", HudRig::Art::Fixtures, {"Ui/lantern-on"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HudRig rig({.Pictures = c.art, .Without = c.without});
        rig.Frame();
        auto& frame = HudInside::Frame(*rig);
        // One missing picture sends both states back to the kit's icons, so a painted lantern is
        // not paired with a drawn one.
        EXPECT_EQ(frame.crown, c.painted ? HudFixtureArt::Lantern(true) : rig.kit->Crown);
        EXPECT_EQ(frame.crownEmpty, c.painted ? HudFixtureArt::Lantern(false) : rig.kit->CrownEmpty);
        const Engine::Rect icon = rig.Find("lantern0").PanelBox(false);
        EXPECT_EQ(icon.w, c.painted ? 58 : 70);
        EXPECT_EQ(icon.h, c.painted ? 86 : 62);
        // Spacing is counted once per icon: 3 * (58 + 12) = 210 painted, 3 * (70 + 6) = 228 drawn.
        EXPECT_EQ(rig.Find("lanterns").Layout().w, c.painted ? 3 * (58 + 12) : 3 * (70 + 6));
    }
}

} // namespace
} // namespace Quildor::Testing
