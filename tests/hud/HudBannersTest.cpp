/*
 * Checks how the HUD announces events: short counts and the shout are stamped on one layer, other
 * texts drop on a cloth on a second layer. The tests send text through Banner on a HudRig, step
 * its frames by chosen times, then read back element styles, cue events and spark counts.
 * HudInside opens the parts that have no public view, such as the cloth's motion function and the
 * spark pool. Results depend on the summed frame times, so changing one step shifts the poses
 * checked after it.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/HudInside.h"
#include "tests/support/HudRig.h"

namespace Quildor::Testing {
namespace {

using Engine::Color;
using Names = std::vector<std::string>;

// The cloth's fallback colours when it has no picture. They are compared exactly, so they must
// match the HUD's own values to the last bit.
constexpr Color Red{0.72f, 0.18f, 0.1f, 0.95f}, Indigo{0.13f, 0.16f, 0.36f, 0.95f};
constexpr Color Gold{1, 0.8f, 0.2f, 1};

// Blends each channel linearly, alpha included, without clamping k. With k = 0.2, a channel going
// from 1 to 0.2 ends at 1 + 0.2 * -0.8 = 0.84.
Color Toward(Color from, Color to, float k) {
    return {from.r + k * (to.r - from.r), from.g + k * (to.g - from.g), from.b + k * (to.b - from.b),
            from.a + k * (to.a - from.a)};
}

// Compares with a small tolerance per channel, because a blended colour may be rounded differently
// here and in the HUD.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f &&
           std::abs(a.a - b.a) < 1e-5f;
}

// The table fixes the routing: one digit is stamped, but "10" already goes to a red cloth. The red
// and icon columns mean nothing for stamped rows, since the loop leaves those after the layer
// checks.
TEST(HudBanners, CountsAreStampedAndEverythingElseDropsOnCloth) {
    enum class Icon { None, Lit, Unlit, Energy };
    const struct {
        const char* text;
        bool stamp;
        bool red;  // the cloth's
        Icon icon; // the cloth's
    } cases[] = {
        {"Quildor!", true, false, Icon::None},
        {"7", true, false, Icon::None},
        {"10", false, true, Icon::None},
        {"Overtime!", false, true, Icon::None},
        {"Tower lost", false, false, Icon::Unlit},
        {"Lantern lit!", false, true, Icon::Lit},
        {"Double energy!", false, true, Icon::Energy},
    };
    for (bool art : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (art ? ", fixture art" : ", no art"));
            // A new rig for each row keeps a banner, icon or style of the previous row from
            // satisfying this one.
            HudRig rig({.Pictures = art ? HudRig::Art::Fixtures : HudRig::Art::None});
            rig.Frame();
            // The lantern pictures are handed in directly, so the lantern icons are expected even
            // in the run without art. The energy icon has no such source and needs the fixture
            // art.
            rig->SetLanterns(HudFixtureArt::Lantern(true), HudFixtureArt::Lantern(false), nullptr, nullptr,
                             Gold);
            rig->Banner(c.text, Gold, 1.6f);
            rig.Frame();
            EXPECT_EQ(rig.Find("stampLayer").Hidden(), !c.stamp);
            EXPECT_EQ(rig.Find("clothLayer").Hidden(), c.stamp);
            if (c.stamp) continue;
            const Engine::Ui::Style& cloth = rig.Find("clothArt").Style();
            if (art) {
                EXPECT_EQ(cloth.BackgroundImage.Sprite, HudFixtureArt::Banner(c.red));
                // With a picture the plain look must be switched off: a clear background and
                // square corners, so no colour or rounding shows around the sprite.
                EXPECT_EQ(cloth.BackgroundColor, Color::Clear());
                EXPECT_EQ(cloth.BorderRadius.TopLeft, 0);
            } else {
                EXPECT_TRUE(cloth.BackgroundImage.Empty());
                EXPECT_EQ(cloth.BackgroundColor, c.red ? Red : Indigo);
                EXPECT_EQ(cloth.BorderRadius.TopLeft, 18);
            }
            Engine::Ui::Element& icon = *rig.Find("clothArt").Find("icon");
            // An icon without a picture is hidden, not left as an empty box: "Double energy!"
            // without art shows text only.
            EXPECT_EQ(icon.Hidden(), c.icon == Icon::None || (c.icon == Icon::Energy && !art));
            const Engine::SpritePtr want = c.icon == Icon::Lit             ? HudFixtureArt::Lantern(true)
                                           : c.icon == Icon::Unlit         ? HudFixtureArt::Lantern(false)
                                           : c.icon == Icon::Energy && art ? HudFixtureArt::EnergyIcon()
                                                                           : nullptr;
            EXPECT_EQ(icon.Style().BackgroundImage.Sprite, want);
            auto& text = dynamic_cast<Engine::Ui::Label&>(*rig.Find("clothArt").Find("text"));
            EXPECT_EQ(text.Text(), c.text);
            // The text colour is cream moved a fifth of the way to the colour passed to Banner.
            EXPECT_TRUE(Near(*text.Style().TextColor, Toward(HudTestAccess::Cream, Gold, 0.2f)));
        }
    }
}

// The shout keeps its 940 by 400 box whether drawn as a picture or as text. The zero font size in
// the picture row is a filler that is never compared, as the label is empty there.
TEST(HudBanners, StampsShowTheirPictureOrTheirTextAtItsSize) {
    const struct {
        const char* name;
        bool art;
        const char* text;
        bool picture;
        float w, h, fontSize;
    } cases[] = {
        {"the shout's picture", true, "Quildor!", true, 940, 400, 0},
        {"the shout as text", false, "Quildor!", false, 940, 400, 170},
        {"a digit without its picture", true, "7", false, 460, 460, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HudRig rig({.Pictures = c.art ? HudRig::Art::Fixtures : HudRig::Art::None});
        rig.Frame();
        rig->Banner(c.text, Gold, 0.9f);
        rig.Frame();
        Engine::Ui::Element& pic = rig.Find("stampPic");
        auto& text = rig.Find<Engine::Ui::Label>("stampText");
        EXPECT_EQ(pic.Style().BackgroundImage.Sprite, c.picture ? HudFixtureArt::Shout() : nullptr);
        EXPECT_EQ(pic.Layout().w, c.w);
        EXPECT_NEAR(pic.Layout().h, c.h, 0.01f);
        EXPECT_EQ(text.Text(), c.picture ? "" : c.text);
        if (!c.picture) {
            EXPECT_EQ(*text.Style().FontSize, c.fontSize);
            EXPECT_EQ(*text.Style().TextColor, Gold);
        }
    }
}

// When each cue is heard, frame by frame, and when the banner is gone.
struct Heard {
    std::vector<std::pair<std::string, float>> cues;
    float gone = -1;
};

// Plays one banner in steps of 0.01 s and notes when cues sound and when its layer hides. The loop
// gives up after 300 steps, or 3 s, leaving gone at -1, so a banner that never ends fails its
// check instead of hanging the test.
Heard RunBanner(const char* text, float seconds, std::string_view layer) {
    HudRig rig;
    rig.Frame();
    Heard heard;
    float now = 0;
    rig->Cue.Subscribe([&](std::string_view c) { heard.cues.emplace_back(std::string(c), now); });
    rig->Banner(text, Gold, seconds);
    for (int i = 0; i < 300 && heard.gone < 0; ++i) {
        // The clock moves before the frame runs, so a cue raised inside the frame is stamped with
        // the time that frame reaches.
        now += 0.01f;
        rig.Frame(0.01f);
        if (rig.Find(layer).Hidden()) heard.gone = now;
    }
    return heard;
}

// The two short rows show the floors: a stamp asked for 0.2 s stays 0.6 s, and a cloth asked for
// 0.5 s stays 1 s. The cue times don't shrink with the duration.
TEST(HudBanners, CuesLandWithTheBannersAndShortRunsLastTheirMinimum) {
    const struct {
        const char* text;
        float seconds;
        const char* layer;
        const char* cue;
        float cueAt, goneAt;
    } cases[] = {
        {"Quildor!", 1.4f, "stampLayer", "slam", 0.16f, 1.4f},
        {"3", 0.9f, "stampLayer", "drum", 0.12f, 0.9f},
        {"3", 0.2f, "stampLayer", "drum", 0.12f, 0.6f},
        {"Overtime!", 2, "clothLayer", "drum", 0.28f, 2},
        {"Tower lost", 0.5f, "clothLayer", "drum", 0.28f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " for " + std::to_string(c.seconds));
        const Heard h = RunBanner(c.text, c.seconds, c.layer);
        ASSERT_EQ(h.cues.size(), 1u);
        EXPECT_EQ(h.cues[0].first, c.cue);
        // The tolerance is one 0.01 s step plus a little rounding: a cue due at 0.16 s may be seen
        // in the step ending at 0.17 s.
        EXPECT_NEAR(h.cues[0].second, c.cueAt, 0.0101f);
        EXPECT_NEAR(h.gone, c.goneAt, 0.0101f);
    }
}

TEST(HudBanners, TheStampFallsHitsShakesAndLiftsAway) {
    HudRig rig;
    rig.Frame();
    rig->Banner("Quildor!", Gold, 1.4f);
    Engine::Ui::Element& pic = rig.Find("stampPic");
    Engine::Ui::Element& ring = *HudInside::Banners(*rig).stampRing;
    rig.Frame(0.001f);
    EXPECT_NEAR(pic.Style().Scale.x, 3.1f, 0.01f) << "from far in front";
    EXPECT_NEAR(pic.Style().Rotate, -14, 0.01f);
    EXPECT_EQ(ring.Style().Opacity, 0);
    // The steps now sum to 0.16 s, the end of the fall; the next 0.002 s crosses the hit, which
    // starts the ring, the shake and the sparks.
    rig.Frame(0.159f);
    EXPECT_NEAR(pic.Style().Scale.x, 0.88f, 0.02f) << "just before the hit";
    rig.Frame(0.002f);
    EXPECT_EQ(pic.Style().Opacity, 1);
    EXPECT_GT(ring.Style().Opacity, 0.9f);
    EXPECT_GT(std::abs(pic.Style().TranslateX.Value) + std::abs(pic.Style().TranslateY.Value), 5)
        << "shaking";
    EXPECT_EQ(HudInside::Sparks(*rig).liveSparks, 16) << "the hit's sparks";
    // Fifty steps bring the time to 1.162 s. The ten after them reach 1.362 s, still inside the
    // 1.4 s run, so the exit is caught while it is under way.
    rig.Frames(50, 0.02f);
    EXPECT_NEAR(pic.Style().Rotate, -4, 0.05f) << "resting tilt";
    EXPECT_NEAR(pic.Style().TranslateX.Value, 0, 0.01f) << "the shake is over";
    EXPECT_EQ(ring.Style().Opacity, 0);
    rig.Frames(10, 0.02f); // 1.2 s: into the exit
    EXPECT_LT(pic.Style().Opacity, 0.9f);
    EXPECT_LT(pic.Style().TranslateY.Value, -10) << "lifting";

    // A new stamp replaces the running one at once; a cloth runs beside it.
    rig->Banner("2", Gold, 0.9f);
    rig->Banner("Lantern lit!", Gold, 1.6f);
    rig.Frame(0.001f);
    // A digit starts at scale 2.6 and the shout at 3.1, so this value proves that the new stamp
    // began from its own start.
    EXPECT_NEAR(pic.Style().Scale.x, 2.6f, 0.01f);
    EXPECT_FALSE(rig.Find("clothLayer").Hidden());
    EXPECT_FALSE(rig.Find("stampLayer").Hidden());
}

// The fall takes 0.28 s and speeds up: at half time a quarter of the 560 is covered, leaving -420.
// The exit fills the last 0.35 s, so at 1.825 s it is half done, with y at a quarter of -150, or
// -37.5, and opacity at 0.5. A duration of 0 means no exit, as the pose at 5 s shows.
TEST(HudBanners, TheClothDropsSwingsAndLeaves) {
    const struct {
        float t, dur;
        float y, op;
    } poses[] = {
        {0, 2, -560, 0},           {0.14f, 2, -420, 1}, {0.28f, 2, 0, 1}, {1.65f, 2, 0, 1},
        {1.825f, 2, -37.5f, 0.5f}, {2, 2, -150, 0},     {5, 0, 0, 1},
    };
    for (const auto& p : poses) {
        const auto pose = HudInside::ClothMotion(p.t, p.dur, 560);
        EXPECT_NEAR(pose.y, p.y, 0.5f) << p.t;
        EXPECT_NEAR(pose.op, p.op, 1e-3) << p.t;
    }
    // The settle swings and dies away.
    float most = 0;
    for (float t = 0.3f; t < 0.8f; t += 0.01f)
        most = std::max(most, std::abs(HudInside::ClothMotion(t, 0, 560).rot));
    EXPECT_GT(most, 1);
    EXPECT_LT(std::abs(HudInside::ClothMotion(4, 0, 560).rot), 1e-3);

    HudRig rig;
    rig.Frame();
    rig->Banner("Overtime!", Gold, 2);
    Engine::Ui::Element& shadow = rig.Find("clothShadow");
    // 0.27 s is just short of the landing, so there is no shadow yet; ten more steps reach 0.37 s,
    // when the cloth hangs.
    rig.Frames(27, 0.01f);
    EXPECT_EQ(shadow.Style().Opacity, 0);
    rig.Frames(10, 0.01f);
    EXPECT_GT(shadow.Style().Opacity, 0.4f);
}

TEST(HudBanners, BurstsThrowOnlyFreeSparksAndAnIdlePoolTouchesNothing) {
    HudRig rig;
    rig.Frame();
    auto& pool = HudInside::Sparks(*rig);
    // Counts the visible elements themselves, independently of the pool's liveSparks counter, so
    // the two can be checked against each other.
    auto alive = [&] {
        int n = 0;
        for (const auto& s : pool.sparks) n += !s.el->Hidden();
        return n;
    };
    HudInside::Burst(*rig, {540, 900}, 16, Gold, 1200);
    EXPECT_EQ(alive(), 16);
    rig.Frame(0.1f);
    rig.Frame(0.19f);
    // The first burst is 0.29 s old and still alive, so only 12 of the pool's 28 sparks are free.
    // The request for 16 is cut short; running sparks are not taken over.
    HudInside::Burst(*rig, {300, 900}, 16, Gold, 1200);
    EXPECT_EQ(alive(), 28) << "16, then the 12 still free";
    for (const auto& s : pool.sparks) EXPECT_EQ(s.el->Style().ImageTint, Gold);
    // They fly out, fall and fade within 0.6 s.
    rig.Frame(0.1f);
    EXPECT_GT(pool.liveSparks, 0);
    // The second burst is 0.7 s old after these frames, past the 0.6 s limit, so both counts must
    // be back at zero.
    rig.Frames(6, 0.1f);
    EXPECT_EQ(alive(), 0);
    EXPECT_EQ(pool.liveSparks, 0);

    // With none alive the pass is skipped: a mark on a spark's style stays.
    pool.sparks[3].el->Style().Opacity = 0.123f;
    pool.sparks[3].el->Style().Rotate = 77;
    rig.Frames(3, 0.1f);
    EXPECT_EQ(pool.sparks[3].el->Style().Opacity, 0.123f);
    EXPECT_EQ(pool.sparks[3].el->Style().Rotate, 77);
}

} // namespace
} // namespace Quildor::Testing
