/*
 * Checks the home screens' pure helpers with fixed inputs and worked results: clock text, easing
 * curves, wobble poses, mote movement, display names and the choice of a stored captain. Apart
 * from the last, which reads a settings store in a temporary folder, they need no rig, panel or
 * network. Most tests are tables, where a new case is one more row. The expected numbers follow
 * from the formulas, so a changed constant or order of steps shows up as a failed row.
 */
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/SettingsStore.h"
#include "home/Home.h"
#include "tests/support/HomeTestAccess.h"
#include "tests/support/TempFolder.h"

namespace Quildor::Testing {
namespace {

using Arena::Home;
using Mote = HomeTestAccess::Mote;
using Wobble = HomeTestAccess::Wobble;

TEST(HomeKitMath, ClockTextByDuration) {
    // Hours appear from 3600 s on and are not capped at a day; minutes get two digits only behind
    // hours. For 7509 s: 2 * 3600 leaves 309, 5 * 60 leaves 9, so 2h 05m 09s. Negative time reads
    // as zero.
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "0m 00s"},        {59, "0m 59s"},       {60, "1m 00s"},         {3599, "59m 59s"},
        {3600, "1h 00m 00s"}, {7509, "2h 05m 09s"}, {86399, "23h 59m 59s"}, {100 * 3600, "100h 00m 00s"},
        {-5, "0m 00s"},
    };
    for (const auto& c : cases) EXPECT_EQ(HomeTestAccess::Clock(c.seconds), c.text) << c.seconds;
}

TEST(HomeKitMath, EasingsClampTheirInputAndOvershootOnlyOnTheWay) {
    const struct {
        float k, cubic, back;
    } cases[] = {
        {-3, 0, 0}, {0, 0, 0}, {0.5f, 0.875f, 1.0876975f}, {1, 1, 1}, {1.5f, 1, 1},
    };
    // At 0.5 the cubic is 1 - 0.5 cubed = 0.875, while the back easing is already past its target
    // at 1.0877. Inputs outside 0 to 1 give the end values, so a late frame cannot push an element
    // beyond its place.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(HomeTestAccess::EaseOutCubic(c.k), c.cubic) << c.k;
        EXPECT_NEAR(HomeTestAccess::EaseOutBack(c.k), c.back, 1e-6f) << c.k;
    }
}

TEST(HomeKitMath, WobbleStepSetsWhatItsRecordAsksFor) {
    auto make = [](float rot, float rotAmp, float opacity, float opacityAmp, float speed, float phase,
                   bool flicker) {
        Wobble w;
        w.rot = rot, w.rotAmp = rotAmp, w.opacity = opacity, w.opacityAmp = opacityAmp;
        w.speed = speed, w.phase = phase, w.flicker = flicker;
        return w;
    };
    // A value is its base plus its amplitude times sin(speed * t + phase): the first row gives 1.2
    // * sin(0.9 * 2 + 0.5) = 0.8948. A base opacity below 0 means leave the opacity alone,
    // whatever its amplitude, and a rotation is set when its base or its amplitude is not 0.
    // Flicker changes the wave, not the base.
    const struct {
        const char* what;
        Wobble w;
        float t;
        std::optional<float> rotation, opacity;
    } cases[] = {
        {"a swing about 0", make(0, 1.2f, -1, 0, 0.9f, 0.5f, false), 2, 0.8948463f, std::nullopt},
        {"a still tilt", make(4, 0, -1, 0, 1, 0, false), 7, 4.0f, std::nullopt},
        {"nothing to set", make(0, 0, -1, 0.5f, 1, 0, false), 3, std::nullopt, std::nullopt},
        {"breathing light", make(0, 0, 0.16f, 0.04f, 0.9f, 0, false), 1, std::nullopt, 0.1913331f},
        {"a lantern's flicker", make(0, 0, 0.42f, 0.1f, 7.5f, 52, true), 0.3f, std::nullopt, 0.3968528f},
        {"the same without flicker", make(0, 0, 0.42f, 0.1f, 7.5f, 52, false), 0.3f, std::nullopt,
         0.3453408f},
        {"opacity 0 is a base too, unclamped", make(0, 0, 0, 0.1f, 1, -1.5707963f, false), 0, std::nullopt,
         -0.1f},
    };
    for (const auto& c : cases) {
        const auto pose = HomeTestAccess::Pose(c.w, c.t);
        // Presence is asserted first, because value_or(0) below would make a missing value look
        // like a correct 0.
        ASSERT_EQ(pose.rotation.has_value(), c.rotation.has_value()) << c.what;
        ASSERT_EQ(pose.opacity.has_value(), c.opacity.has_value()) << c.what;
        EXPECT_NEAR(pose.rotation.value_or(0), c.rotation.value_or(0), 1e-4f) << c.what;
        EXPECT_NEAR(pose.opacity.value_or(0), c.opacity.value_or(0), 1e-4f) << c.what;
    }
}

TEST(HomeKitMath, MotesFadeByKindAndOnlyDriftingOnesSway) {
    auto make = [](Engine::Vec2 vel, float life, float gravity) {
        Mote m;
        // Life counts down from max, so both start equal; the share of life used is 1 - life /
        // max.
        m.vel = vel, m.life = life, m.max = life, m.gravity = gravity, m.size = 10;
        return m;
    };
    // Velocity takes the gravity before the position moves: the spark's y speed becomes -200 +
    // 1400 * 0.25 = 150, and 150 * 0.25 = 37.5. Motes that are not sparks fade as 0.95 * sin(pi *
    // f), which is 0.95 at half their life.
    const struct {
        const char* what;
        Mote m;
        float dt;
        Engine::Vec2 pos;
        float opacity;
    } cases[] = {
        // f = 0.25: a spark fades as 1 - f squared, its gravity bending its path.
        {"spark", make({100, -200}, 1, 1400), 0.25f, {25, 37.5f}, 0.9375f},
        // A drifting speck sways by sin(3 life + 7 max) * 12 per second and fades in and out.
        {"drifting speck", make({0, -10}, 2, 0), 0.5f, {-2.0548837f, -5}, 0.6717514f},
        // Gravity below 0 neither sways nor fades like a spark.
        {"rising mote", make({10, 0}, 1, -50), 0.5f, {5, -12.5f}, 0.95f},
    };
    // Taken by value, because advancing changes the mote and the table is const.
    for (auto c : cases) {
        const auto opacity = HomeTestAccess::AdvanceMote(c.m, c.dt);
        ASSERT_TRUE(opacity) << c.what;
        EXPECT_NEAR(*opacity, c.opacity, 1e-5f) << c.what;
        EXPECT_NEAR(c.m.pos.x, c.pos.x, 1e-4f) << c.what;
        EXPECT_NEAR(c.m.pos.y, c.pos.y, 1e-4f) << c.what;
    }
}

TEST(HomeKitMath, AMoteWhoseLifeRunsOutStopsWhereItWas) {
    Mote m;
    m.pos = {40, 60};
    m.vel = {100, 100};
    m.life = m.max = 0.1f;
    // Life falls to -0.1 and the call returns no opacity before it moves anything, so a finished
    // mote does not jump on its last frame.
    EXPECT_FALSE(HomeTestAccess::AdvanceMote(m, 0.2f));
    EXPECT_LE(m.life, 0);
    EXPECT_EQ(m.pos, (Engine::Vec2{40, 60}));
}

TEST(HomeKitMath, ChestKindsAndCaptainsByIdWithUnknownIdsShowingThemselves) {
    EXPECT_EQ(HomeTestAccess::ChestName("golden"), "Golden Shrine Chest");
    EXPECT_EQ(HomeTestAccess::ShortChest("lantern"), "Paper Lantern");
    EXPECT_EQ(HomeTestAccess::ChestColor("mikoshi"), (Arena::Color{0.85f, 0.55f, 1, 1}));
    // An id without an entry is shown as it is, in white, so a kind this build does not know still
    // gets a label.
    EXPECT_EQ(HomeTestAccess::ChestName("wood"), "wood");
    EXPECT_EQ(HomeTestAccess::ShortChest("wood"), "wood");
    EXPECT_EQ(HomeTestAccess::ChestColor("wood"), Arena::Color::White());
    EXPECT_EQ(HomeTestAccess::CaptainName("tanuki"), "Tanuki");
    EXPECT_EQ(HomeTestAccess::CaptainName("dragon"), "dragon");
}

TEST(HomeKitMath, TheStoredCaptainIsTakenOnlyWhenItIsOneOfTheCaptains) {
    TempFolder folder;
    Engine::SettingsStore settings(folder.Path());
    EXPECT_EQ(Home::ChosenCaptain(settings), "kitsune");
    for (const char* stored : {"oni", "tanuki", "kitsune"}) {
        settings.SetString("captain", stored);
        EXPECT_EQ(Home::ChosenCaptain(settings), stored);
    }
    // Whatever else is stored would name video files and go online.
    for (const char* stored : {"", "dragon", "../oni", "Oni"}) {
        settings.SetString("captain", stored);
        EXPECT_EQ(Home::ChosenCaptain(settings), "kitsune") << stored;
    }
    // A number under the same key is not a captain's name either, so the default applies.
    settings.SetInt("captain", 2);
    EXPECT_EQ(Home::ChosenCaptain(settings), "kitsune");
}

} // namespace
} // namespace Quildor::Testing
