/*
 * Builds real card faces over fixture art and reads back the styles of their named parts, to pin
 * layout, art, animation and the lock, dim and glow states. A face is made once with a fixed tree
 * of elements. Set then fills the tree for a card and Animate moves it on by a time step, with an
 * optional speed for the art. The tests look parts up by name and keep references to their styles,
 * so they see each change as it happens. Shared state outside a face matters twice: the equipped
 * portraits come from Looks, and the first shine depends on how many faces were made before.
 */
#include "hud/CardFace.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/ui/Panel.h"
#include "hud/Hud.h"
#include "meta/ProfileView.h"
#include "render/ArtKit.h"
#include "render/Looks.h"
#include "sim/Cards.h"
#include "tests/support/HudTestAccess.h"
#include "tests/support/LooksGuard.h"
#include "tests/support/RecordingAssetLoader.h"
#include "tests/support/UiFixtureArt.h"

namespace Quildor::Arena {
namespace {

using Testing::HudTestAccess;
using Testing::UiFixtureArt;

int Card(const char* id) {
    return Sim::Cards::IndexOf(id);
}

// Counts the element itself and everything below it, so a lone element gives 1.
int Count(const Ui::Element& e) {
    int n = 1;
    for (const auto& c : e.Children()) n += Count(*c);
    return n;
}

// The frame colour expected while glowing: each channel goes 65 percent of the way to 1. A channel
// of 0.2 becomes 0.2 + 0.65 * 0.8 = 0.72, and an alpha of 1 stays 1.
Color Lit(Color e) {
    return {e.r + 0.65f * (1 - e.r), e.g + 0.65f * (1 - e.g), e.b + 0.65f * (1 - e.b),
            e.a + 0.65f * (1 - e.a)};
}

// Faces over a kit with every fixture (or none), laid out in a panel when asked.
struct Faces : ::testing::Test {
    // Set up before SetUp replaces the equipped looks, and destroyed after the kit and the loader.
    Testing::LooksGuard looks;
    Testing::RecordingAssetLoader loader;
    std::unique_ptr<ArtKit> kit;
    const SpritePtr still = UiFixtureArt::Still();
    void SetUp() override {
        ProfileView p;
        p.look.emplace();
        Looks::FromProfile(&p);
        UiFixtureArt::Stock(loader);
        kit = std::make_unique<ArtKit>(loader);
    }
    // The default width of 244 comes back as a literal in several expected measures below, so
    // changing it here means changing those too.
    std::unique_ptr<CardFace> Make(float w = 244, float h = 318) {
        return std::make_unique<CardFace>(w, h, *kit);
    }
    static Ui::Element& Part(CardFace& f, const char* name) {
        Ui::Element* e = f.El->Find(name);
        EXPECT_NE(e, nullptr) << name;
        return *e;
    }
    // Returns a reference to the live style and not a copy. Tests can hold on to it across Animate
    // and Set because neither replaces elements.
    static const Ui::Style& Style(CardFace& f, const char* name) { return Part(f, name).Style(); }
    // Asks the same kit the faces draw from, so the sprites can be compared directly with those in
    // a face's styles.
    Frames Sheet(const char* id) { return kit->CardFrames(id); }
};

TEST_F(Faces, AreAFixedTreeOfEighteenThatOnlyTheRootTakesThePointerIn) {
    auto f = Make();
    // Until the first Set, Card holds -2, which cannot be mistaken for card index 0.
    EXPECT_EQ(f->Card, -2);
    // The root and its 15 direct children make 16. The other two sit deeper: the "cost" label and
    // the "wing", which are found by name but are not in the list of children below.
    EXPECT_EQ(Count(*f->El), 18);
    std::vector<std::string> order;
    for (const auto& c : f->El->Children()) order.push_back(c->Name);
    EXPECT_EQ(order, (std::vector<std::string>{"art", "blend", "overlay", "spark0", "spark1", "spark2",
                                               "spark3", "spark4", "spark5", "spark6", "shade", "shine",
                                               "dim", "token", "air"}));
    EXPECT_TRUE(f->El->Picking());
    // The lambda calls itself through this variable, so it needs a std::function captured by
    // reference; an auto lambda could not name itself. It checks the children of what it is given,
    // which leaves the root out.
    std::function<void(const Ui::Element&)> passes = [&](const Ui::Element& e) {
        for (const auto& c : e.Children()) {
            EXPECT_FALSE(c->Picking()) << c->Name;
            passes(*c);
        }
    };
    passes(*f->El);
    // Showing cards and animating them makes no element.
    for (const char* id : {"oni", "uchiage", "hanabi", "yuki-onna"}) {
        // Between them these cards use a sheet, the shell, a spell picture and the sparkles with
        // the badge, so each way of showing a card is tried against the fixed element count.
        f->Set(Card(id), *kit, still);
        for (int i = 0; i < 30; ++i) f->Animate(0.1f, 2.5f);
        EXPECT_EQ(Count(*f->El), 18) << id;
    }
}

TEST_F(Faces, EveryInnerMeasureIsAFractionOfTheSize) {
    // The width of 100 is there for the lower limits. Its border would be 2 and is raised to 3,
    // and its badge border would be 1.4 and is raised to 2. At 244 the fractions win, with 4.88
    // and about 3.42.
    for (Vec2 size : {Vec2{244, 318}, Vec2{100, 132}, Vec2{250, 326}, Vec2{300, 390}}) {
        const float w = size.x, h = size.y;
        Ui::Panel panel;
        panel.SetScreen(1080, 1920);
        auto f = Make(w, h);
        f->Set(Card("yuki-onna"), *kit, still); // sparkles and the badge show, so they are laid out
        panel.Root().Add(f->El);
        // Boxes are known only after this pass, so the card has to be set and the face added to
        // the panel first. The step of 0 lets no time go by.
        panel.Update(0);
        const std::string what = std::to_string(w) + " by " + std::to_string(h);
        const float border = std::max(0.02f * w, 3.0f);
        const Ui::Style& root = f->El->Style();
        EXPECT_EQ(f->El->Layout(), (Engine::Rect{0, 0, w, h})) << what;
        EXPECT_EQ(root.BorderWidth, (Ui::SideWidths{border, border, border, border})) << what;
        EXPECT_FLOAT_EQ(root.BorderRadius.TopLeft, 0.09f * w) << what;
        EXPECT_EQ(root.Overflow, Ui::Overflow::Hidden) << what;
        auto box = [&](const char* name) { return Part(*f, name).PanelBox(false); };
        auto near = [&](Engine::Rect got, Engine::Rect want, const char* name) {
            EXPECT_NEAR(got.x, want.x, 0.01f) << name << " " << what;
            EXPECT_NEAR(got.y, want.y, 0.01f) << name << " " << what;
            EXPECT_NEAR(got.w, want.w, 0.01f) << name << " " << what;
            EXPECT_NEAR(got.h, want.h, 0.01f) << name << " " << what;
        };
        // Absolute children sit inside the root's border.
        const float b = border;
        near(box("art"), {b, b, w - 2 * b, h - 2 * b}, "art");
        // The cost seal sits at the bottom left. For 300 by 390 the border is 6, so it starts at x
        // = 6 + 15 = 21 and y = 390 - 6 - 15 - 90 = 279, with sides of 90.
        near(box("token"), {b + 0.05f * w, h - b - 0.05f * w - 0.3f * w, 0.3f * w, 0.3f * w}, "token");
        // The badge hangs from the top right corner. For 300 by 390 it starts at x = 300 - 6 - 18
        // - 66 = 210 and y = 6 + 18 = 24, with sides of 66.
        near(box("air"), {w - b - 0.06f * w - 0.22f * w, b + 0.06f * w, 0.22f * w, 0.22f * w}, "air");
        // The wing lies within the badge's own border plus an inset of 14 percent of the badge. At
        // a width of 300 these are 4.2 and 9.24, which leaves the wing 66 - 8.4 - 18.48 = 39.12
        // wide.
        const float airBorder = std::max(0.014f * w, 2.0f), inset = 0.14f * 0.22f * w;
        near(box("wing"),
             {w - b - 0.28f * w + airBorder + inset, b + 0.06f * w + airBorder + inset,
              0.22f * w - 2 * airBorder - 2 * inset, 0.22f * w - 2 * airBorder - 2 * inset},
             "wing");
        // The shade covers the lowest 40 percent of the height inside the border, not of the full
        // height: at 390 high that is 0.4 * 378 = 151.2.
        near(box("shade"), {b, h - b - 0.4f * (h - 2 * b), w - 2 * b, 0.4f * (h - 2 * b)}, "shade");
        // The shine is 1.6 times as high as the card and starts 0.3 of its height above it, so it
        // sticks out at top and bottom. The root's hidden overflow cuts off what lies outside.
        near(box("shine"), {b, b - 0.3f * h, 0.45f * w, 1.6f * h}, "shine");
        // The overlay is hidden for this card, so its style values are compared here instead of a
        // laid-out box.
        const Ui::Style& overlay = Style(*f, "overlay");
        EXPECT_EQ(overlay.Position, Ui::Position::Absolute) << what;
        EXPECT_FLOAT_EQ(overlay.Left.Value, 0.25f * w) << what;
        EXPECT_FLOAT_EQ(overlay.Width.Value, 0.5f * w) << what;
        EXPECT_FLOAT_EQ(overlay.Height.Value, 0.5f * w) << what;
        for (int i = 0; i < 7; ++i) {
            const std::string name = "spark" + std::to_string(i);
            // The sides repeat in threes: 0.07, 0.12 and 0.17 of the width, or 21, 36 and 51 at a
            // width of 300. All sparks are laid out in the same corner, and Animate spreads them
            // by translation.
            const float side = (0.07f + 0.05f * static_cast<float>(i % 3)) * w;
            near(box(name.c_str()), {b, b, side, side}, name.c_str());
        }
        // Half the seal's side of 0.3 of the width, which makes the seal a circle.
        EXPECT_FLOAT_EQ(Style(*f, "token").BorderRadius.TopLeft, 0.15f * w);
        EXPECT_FLOAT_EQ(Style(*f, "cost").FontSize.value(), 0.19f * w);
    }
}

TEST_F(Faces, SetShowsWhatTheCardHas) {
    const struct {
        const char* id;
        std::string art; // what the art layer shows
        bool blend, overlay, badge, sparkles;
    } cases[] = {
        {"bake-zori", "sheet", true, false, false, false},
        {"yosuzume", "sheet", true, false, true, false},
        {"yuki-onna", "sheet", true, false, true, true},
        {"gashadokuro-skull", "sheet of gashadokuro", true, false, false, true},
        {"hanabi", "spell picture", false, false, false, true},
        {"kaze", "still", false, false, false, true},
        {"uchiage", "nothing", false, true, false, true},
    };
    // One face goes through all the rows, so each Set must also undo what the row before left
    // behind. The shell in the last row, for example, has to clear the still that "kaze" put on
    // the art layer.
    auto f = Make();
    for (const auto& c : cases) {
        f->Set(Card(c.id), *kit, still);
        const Sim::CardDef& def = Sim::Cards::ById(c.id);
        const Ui::Style& art = Style(*f, "art");
        // The art is named by comparing its sprite with the known fixtures. The gashadokuro sheet
        // is tried before the card's own, so a borrowed sheet is reported under the name of its
        // owner. Only frame 0 is compared, because Set starts a sheet there.
        std::string shown = "nothing";
        if (art.BackgroundImage.Sprite == still)
            shown = "still";
        else if (art.BackgroundImage.Sprite == UiFixtureArt::SpellPicture())
            shown = "spell picture";
        else if (Sheet("gashadokuro") && art.BackgroundImage.Sprite == (*Sheet("gashadokuro"))[0])
            shown = "sheet of gashadokuro";
        else if (Sheet(c.id) && art.BackgroundImage.Sprite == (*Sheet(c.id))[0])
            shown = "sheet";
        EXPECT_EQ(f->Card, def.Index);
        EXPECT_EQ(shown, c.art) << c.id;
        EXPECT_EQ(!Part(*f, "blend").Hidden(), c.blend) << c.id;
        EXPECT_EQ(!Part(*f, "overlay").Hidden(), c.overlay) << c.id;
        EXPECT_EQ(!Part(*f, "air").Hidden(), c.badge) << c.id;
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(!Part(*f, ("spark" + std::to_string(i)).c_str()).Hidden(), c.sparkles) << c.id;
        const Color edge = Hud::RarityColor(def.Rarity);
        const Ui::Style& root = f->El->Style();
        EXPECT_EQ(root.BorderColor.Top, edge) << c.id;
        EXPECT_EQ(root.BorderColor.Left, edge) << c.id;
        EXPECT_EQ(root.BackgroundImage.Sprite, UiFixtureArt::CardBack(def.Rarity)) << c.id;
        EXPECT_EQ(root.ImageTint, Color::White()) << c.id;
        EXPECT_EQ(root.BackgroundColor, (Color{0.22f * edge.r, 0.22f * edge.g, 0.22f * edge.b, 1})) << c.id;
        EXPECT_EQ(static_cast<Ui::Label&>(Part(*f, "cost")).Text(), std::to_string(def.Cost)) << c.id;
        if (c.art == "still") {
            // Contained and clear of the cost seal.
            EXPECT_EQ(art.BackgroundScale, Ui::ImageScale::Contain) << c.id;
            // The vertical margins are fractions of the width as well, not of the height. At 244
            // wide the bottom one is 53.68, the top one 9.76 and the left one 4.88.
            EXPECT_FLOAT_EQ(art.Bottom.Value, 0.22f * 244) << c.id;
            EXPECT_FLOAT_EQ(art.Top.Value, 0.04f * 244) << c.id;
            EXPECT_FLOAT_EQ(art.Left.Value, 0.02f * 244) << c.id;
        } else if (c.art != "nothing") {
            // Sheets and pictures fill the whole layer and may be cropped. A sheet keeps its top
            // edge in view, while a spell picture is cropped evenly around its centre.
            EXPECT_EQ(art.BackgroundScale, Ui::ImageScale::Cover) << c.id;
            EXPECT_EQ(art.Bottom.Value, 0) << c.id;
            EXPECT_EQ(art.BackgroundAlign,
                      c.art == "spell picture" ? Ui::ImageAlign::Center : Ui::ImageAlign::Top)
                << c.id;
        }
        if (c.overlay) {
            // The shell carries the still on a layer of its own, which is why the art layer counts
            // as "nothing" for this card.
            EXPECT_EQ(Style(*f, "overlay").BackgroundImage.Sprite, still) << c.id;
        }
    }
}

TEST_F(Faces, WithoutArtTheBackIsTheTintedVignetteAndTheShellRidesEmpty) {
    Testing::RecordingAssetLoader none;
    ArtKit bare(none);
    CardFace f(244, 318, bare);
    f.Set(Card("oni"), bare, still);
    const Ui::Style& root = f.El->Style();
    // The vignette is set as a texture and not as a sprite, so the other field of the background
    // is compared here.
    EXPECT_EQ(root.BackgroundImage.Texture, bare.Vignette());
    const Color e = Hud::RarityColor(Sim::Rarity::Rare);
    EXPECT_EQ(root.ImageTint, (Color{0.52f * e.r, 0.52f * e.g, 0.52f * e.b, 1}));
    EXPECT_EQ(Style(f, "art").BackgroundImage.Sprite, still);
    // The same face showed a still a moment ago, so an empty art layer proves that Set clears old
    // art as well as putting in new.
    f.Set(Card("uchiage"), bare, nullptr);
    EXPECT_TRUE(Style(f, "art").BackgroundImage.Empty());
    EXPECT_TRUE(Part(f, "overlay").Hidden()) << "no still for the shell to carry";
    f.Set(Card("kappa"), bare, nullptr);
    EXPECT_TRUE(Style(f, "art").BackgroundImage.Empty());
}

TEST_F(Faces, APortraitArgumentOverridesTheEquippedPortrait) {
    loader.Sprites["Ui/portrait-oni-blue"] = UiFixtureArt::SpellPicture();
    ProfileView p;
    p.look.emplace();
    // No sprite is added for this portrait here; it is already among the fixtures that SetUp
    // stocked.
    p.look->portraits = {"oni:portrait-fox"};
    Looks::FromProfile(&p);
    auto f = Make(300, 390);
    const struct {
        const char* what;
        std::optional<std::string_view> portrait;
        SpritePtr shown;
    } cases[] = {
        {"equipped", std::nullopt, UiFixtureArt::Portrait()},
        {"tried on", "portrait-oni-blue", UiFixtureArt::SpellPicture()},
        {"empty: none", "", nullptr},
    };
    // The rows share one face, so the last one also shows that a portrait goes away again and the
    // sheet comes back at its first frame. The empty name must win over the portrait still
    // equipped in the profile.
    for (const auto& c : cases) {
        f->Set(Card("oni"), *kit, still, c.portrait);
        const Ui::Style& art = Style(*f, "art");
        if (c.shown) {
            EXPECT_EQ(art.BackgroundImage.Sprite, c.shown) << c.what;
            EXPECT_TRUE(Part(*f, "blend").Hidden()) << c.what;
            EXPECT_EQ(art.BackgroundAlign, Ui::ImageAlign::Center) << c.what;
        } else {
            EXPECT_EQ(art.BackgroundImage.Sprite, (*Sheet("oni"))[0]) << c.what;
        }
    }
}

// The sheet frame the art and blend layers show.
int FrameOf(const Ui::Style& s, const Frames& frames) {
    for (size_t k = 0; k < frames->size(); ++k)
        if (s.BackgroundImage.Sprite == (*frames)[k]) return static_cast<int>(k);
    // No frame matches, for instance when the style shows a still. The result is -1, which is
    // never one of the wanted indices from 0 to 11.
    return -1;
}

TEST_F(Faces, SheetsCrossFadeFrameToFrameFasterWhenHeld) {
    const Frames frames = Sheet("oni");
    for (float speed : {1.0f, 2.5f}) {
        auto f = Make();
        f->Set(Card("oni"), *kit, still);
        constexpr float dt = 0.01f;
        // The speed shortens the time for each frame, so the cycle shrinks by the same factor. The
        // loop below runs 245 steps at speed 1 and 98 at speed 2.5.
        const float cycle = 12 * CardFace::FrameTime / speed; // 2.4 s, or 0.96 s when held
        int wraps = 0, last = 0;
        // One cycle and a quarter of a frame.
        for (int i = 1;
             i <= static_cast<int>(std::lround((cycle + 0.25f * CardFace::FrameTime / speed) / dt)); ++i) {
            f->Animate(dt, speed);
            // The position in frames, worked out from the step number so that rounding does not
            // add up. At speed 1, step 50 is 0.5 s and gives 2.5: frame 2 is showing and the next
            // one is half blended in.
            const double p = static_cast<double>(i) * dt * speed / CardFace::FrameTime;
            // The small addition keeps a position that rounding left just under a whole number
            // from counting as the frame before.
            const int want = static_cast<int>(std::floor(p + 1e-4)) % 12;
            const int art = FrameOf(Style(*f, "art"), frames), next = FrameOf(Style(*f, "blend"), frames);
            // Right at a change of frame the face's own summed time may fall on either side, so
            // the frame is not checked there.
            if (art != want && std::abs(p - std::round(p)) > 1e-3) {
                ADD_FAILURE() << "speed " << speed << " at " << i * dt << " s: frame " << art << ", want "
                              << want;
                // One wrong frame usually means the following ones are wrong too, so the first
                // failure is enough.
                break;
            }
            // The blend layer shows the coming frame, and after frame 11 that is frame 0 again.
            EXPECT_EQ(next, (art + 1) % 12);
            if (std::abs(p - std::round(p)) > 1e-3) {
                // The opacity of the blend is the part of the current frame already played, so it
                // climbs from 0 to 1 and starts over at each change.
                EXPECT_NEAR(Style(*f, "blend").Opacity, p - std::floor(p), 2e-3) << "speed " << speed;
            }
            // The frame number drops only when the sheet starts over, so counting the drops counts
            // the cycles.
            if (art < last) ++wraps;
            last = art;
        }
        EXPECT_EQ(wraps, 1) << "speed " << speed << ": one whole cycle in " << cycle << " s";
        // The extra quarter of a frame ends the run inside frame 0 of the second cycle, away from
        // a change of frame where rounding could decide the result.
        EXPECT_NEAR(Style(*f, "blend").Opacity, 0.25f, 2e-3f) << "speed " << speed;
        EXPECT_EQ(FrameOf(Style(*f, "art"), frames), 0) << "speed " << speed;
    }
}

TEST_F(Faces, SettingTheSameCardAgainRestartsTheSheetAndTheDrift) {
    auto f = Make();
    f->Set(Card("oni"), *kit, still);
    f->Animate(0.5f);
    // Half a second is 2.5 frames of 0.2 s, so frame 2 is showing.
    EXPECT_EQ(FrameOf(Style(*f, "art"), Sheet("oni")), 2);
    f->Set(Card("oni"), *kit, still);
    EXPECT_EQ(FrameOf(Style(*f, "art"), Sheet("oni")), 0);
    f->Animate(0.05f);
    EXPECT_EQ(FrameOf(Style(*f, "art"), Sheet("oni")), 0);
    // A quarter of a frame since the second Set. If the old time had been kept, the sheet would
    // now stand at 2.75 frames.
    EXPECT_NEAR(Style(*f, "blend").Opacity, 0.25f, 1e-4f);

    f->Set(Card("hanabi"), *kit, still);
    f->Animate(3);
    f->Set(Card("hanabi"), *kit, still);
    // A reference to the live style, so the checks after the next Animate read the new values
    // through it.
    const Ui::Style& art = Style(*f, "art");
    EXPECT_EQ(art.Scale, (Vec2{1, 1})) << "Set puts the art back";
    EXPECT_EQ(art.TranslateX.Value, 0);
    f->Animate(0.1f);
    // The scale swings around 1.06 at 0.7 radians a second, which gives about 1.0635 after 0.1 s.
    // Had the 3 s before the second Set counted, the sine would be taken of 2.17 and not of 0.07.
    EXPECT_NEAR(art.Scale.x, 1.06f + 0.05f * std::sin(0.07f), 1e-5f) << "the drift starts again from 0";
    EXPECT_NEAR(art.TranslateX.Value, 0.03f * 244 * std::sin(0.045f), 1e-4f);
    // The vertical drift follows a cosine, so it starts near its full 6.1 while the sideways drift
    // starts at 0.
    EXPECT_NEAR(art.TranslateY.Value, 0.025f * 244 * std::cos(0.038f), 1e-4f);
}

TEST_F(Faces, TheShellRisesFromLowOnTheCardAboveItsTopAndFades) {
    const float w = 244, h = 318;
    auto f = Make(w, h);
    f->Set(Card("uchiage"), *kit, still);
    const Ui::Style& o = Style(*f, "overlay");
    float t = 0;
    // Moments in the shell's 1 / 0.55 s cycle.
    for (float m : {0.1f, 0.5f, 0.9f}) {
        const float to = m / 0.55f;
        // Animate takes the time since the last call and not a point in time, so the difference is
        // passed.
        f->Animate(to - t);
        t = to;
        // The top moves in a straight line from 62 percent of the height to 0.2 of the width above
        // the card. Halfway that is (197.16 - 48.8) / 2 = 74.18.
        EXPECT_NEAR(o.Top.Value, 0.62f * h + m * (-0.2f * w - 0.62f * h), 0.05f) << m;
        // The shell fades in over the first sixth of its cycle and out over the last third, giving
        // 0.6, 1 and 0.3 at the three moments.
        EXPECT_NEAR(o.Opacity, std::clamp(6 * m, 0.0f, 1.0f) * std::clamp(3 * (1 - m), 0.0f, 1.0f), 1e-3f)
            << m;
        // The tilt follows the running time t and not the place in the cycle m, so it need not
        // repeat from one rise to the next.
        EXPECT_NEAR(o.Rotate, 6 * std::sin(3 * t), 1e-3f) << m;
    }
}

// The moments (in the face's own time, steps of dt) at which its shine sweeps start and end.
struct Sweeps {
    std::vector<float> starts, ends;
};
// Steps the face and notes when the shine's opacity leaves 0 and when it returns. The times are
// sums of dt without the speed, so they are real seconds. A sweep still under way at the end has a
// start but no end, so starts can be one longer than ends.
Sweeps Watch(CardFace& f, float seconds, float speed, float dt = 0.01f) {
    Sweeps s;
    const Ui::Style& shine = f.El->Find("shine")->Style();
    bool on = false;
    for (int i = 1; i <= static_cast<int>(seconds / dt); ++i) {
        f.Animate(dt, speed);
        const bool now = shine.Opacity > 0;
        if (now && !on) s.starts.push_back(static_cast<float>(i) * dt);
        if (!now && on) s.ends.push_back(static_cast<float>(i) * dt);
        on = now;
    }
    return s;
}

TEST_F(Faces, FirstShinesComeFromTheCountOfFacesMadeBeforeAndKeepRealTime) {
    std::vector<float> firsts;
    for (float speed : {1.0f, 2.5f, 1.0f, 2.5f}) {
        // Read before Make, because the face takes its first shine from the number of faces made
        // so far. The count does not drop when a face is destroyed, so the four faces get four
        // different numbers.
        const int before = HudTestAccess::Made();
        auto f = Make();
        EXPECT_EQ(HudTestAccess::Made(), before + 1);
        f->Set(Card("oni"), *kit, still);
        // The hash lies from 0 up to but not including 1, so the first sweep ends between 1.5 and
        // 5.5 s. If no face had been made before, Hash(3) = 0.9609 would put the end at about 5.34
        // s.
        const float end = 1.5f + 4 * HudTestAccess::Hash(17 * before + 3);
        // Twenty seconds are enough for two sweeps: the first ends before 5.5 s and the next at
        // most 7 s later, so by 12.5 s.
        const Sweeps s = Watch(*f, 20, speed);
        ASSERT_GE(s.ends.size(), 2u) << "speed " << speed;
        // The sweep fills the last 0.7 s before its end, whatever the art's speed.
        EXPECT_NEAR(s.starts[0], end - 0.7f, 0.02f) << "speed " << speed;
        EXPECT_NEAR(s.ends[0], end, 0.02f) << "speed " << speed;
        EXPECT_GE(end, 1.5f);
        EXPECT_LT(end, 5.5f);
        firsts.push_back(end);
        for (size_t k = 1; k < s.ends.size(); ++k) {
            // The pause from one end to the next is between 4 and 7 s at both speeds. The
            // tolerance is two steps of 0.01 s.
            EXPECT_GE(s.ends[k] - s.ends[k - 1], 4 - 0.02f) << "speed " << speed;
            EXPECT_LE(s.ends[k] - s.ends[k - 1], 7 + 0.02f) << "speed " << speed;
        }
    }
    for (size_t i = 1; i < firsts.size(); ++i)
        EXPECT_NE(firsts[i], firsts[i - 1]) << "faces share a first shine";
}

TEST_F(Faces, TheShineCrossesTheCardFromLeftToRight) {
    const float w = 244;
    auto f = Make(w, 318);
    const Ui::Style& shine = Style(*f, "shine");
    std::vector<std::pair<float, float>> seen; // translation, opacity while sweeping
    // The 800 steps make 8 s, longer than the latest possible first end of 5.5 s, so one whole
    // sweep is sure to be seen.
    for (int i = 0; i < 800; ++i) {
        f->Animate(0.01f);
        if (shine.Opacity > 0) seen.emplace_back(shine.TranslateX.Value, shine.Opacity);
        // Stops after the first sweep. A second one would start again at the left and break the
        // check that the shine only moves right.
        if (!seen.empty() && shine.Opacity == 0) break;
    }
    // A sweep of 0.7 s in steps of 0.01 s gives about 70 samples; the limit leaves room for the
    // faint ones at either end.
    ASSERT_GT(seen.size(), 60u) << "a 0.7 s sweep, even before any Set";
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].first, seen[i - 1].first);
    // The shine is 0.45 of the width wide, so at -0.7 its right edge is still a quarter of the
    // width left of the card. At 1.2 it has passed the right side completely.
    EXPECT_NEAR(seen.front().first, -0.7f * w, 0.03f * w);
    EXPECT_NEAR(seen.back().first, 1.2f * w, 0.03f * w);
    float brightest = 0;
    for (const auto& [x, o] : seen) brightest = std::max(brightest, o);
    EXPECT_NEAR(brightest, 0.9f, 0.01f);
}

TEST_F(Faces, SparklesRiseAndTwinkleInsideTheCard) {
    const float w = 244, h = 318;
    auto f = Make(w, h);
    f->Set(Card("yuki-onna"), *kit, still);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Style(*f, ("spark" + std::to_string(i)).c_str()).ImageTint, (Color{1, 0.8f, 0.4f, 1}));
    const Ui::Style& s = Style(*f, "spark0");
    float lastY = 0;
    int rises = 0, steps = 0;
    for (int i = 0; i < 400; ++i) {
        f->Animate(0.02f);
        const float y = s.TranslateY.Value, x = s.TranslateX.Value;
        // Translations run downwards from the top, so for a height of 318 the spark stays between
        // 25.44 and 248.04.
        EXPECT_GE(y, 0.08f * h - 0.01f);
        EXPECT_LE(y, 0.78f * h + 0.01f);
        // The path's middle lies between 0.12 and 0.88 of the width with a sway of 0.05 to either
        // side, and a further 0.05 is taken off. At 244 wide that allows 4.88 to 214.72, which
        // keeps the whole spark, 0.07 of the width wide, on the card.
        EXPECT_GE(x, w * (0.12f - 0.05f) - 0.05f * w - 0.01f);
        EXPECT_LE(x, w * (0.88f + 0.05f) - 0.05f * w + 0.01f);
        EXPECT_GE(s.Opacity, 0);
        EXPECT_LE(s.Opacity, 0.9f);
        // A smaller y is higher up. The first step has nothing to compare with and is not counted.
        if (i > 0) rises += y < lastY, ++steps;
        lastY = y;
    }
    // Nine tenths and not all of the 399 steps, because a spark that has reached the top has to
    // jump back down to start again.
    EXPECT_GT(rises, steps * 9 / 10) << "sparkles move up the card";
}

TEST_F(Faces, LockedBlacksOutAndItsSparklesWaitForTheNextSet) {
    auto f = Make();
    f->Set(Card("yuki-onna"), *kit, still);
    f->Locked(true);
    // The tint is black at 85 percent alpha, which leaves the shape of the art without its
    // colours. Both layers need it, or the frame blending in would show through in colour.
    EXPECT_EQ(Style(*f, "art").ImageTint, (Color{0, 0, 0, 0.85f}));
    EXPECT_EQ(Style(*f, "blend").ImageTint, (Color{0, 0, 0, 0.85f}));
    EXPECT_TRUE(Part(*f, "token").Hidden());
    EXPECT_TRUE(Part(*f, "spark3").Hidden());
    f->Locked(false);
    EXPECT_EQ(Style(*f, "art").ImageTint, Color::White());
    EXPECT_EQ(Style(*f, "blend").ImageTint, Color::White());
    EXPECT_FALSE(Part(*f, "token").Hidden());
    // Unlocking brings back the art and the cost but leaves the sparkles hidden. Whether a card
    // sparkles is decided in Set, so they return with the next one.
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(Part(*f, ("spark" + std::to_string(i)).c_str()).Hidden()) << i;
    f->Set(Card("yuki-onna"), *kit, still);
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(Part(*f, ("spark" + std::to_string(i)).c_str()).Hidden()) << i;
}

TEST_F(Faces, DimAndLockSurviveSetButGlowDoesNot) {
    auto f = Make();
    f->Set(Card("oni"), *kit, still);
    f->Dim(true);
    f->Locked(true);
    f->Glow(true);
    const Color rare = Hud::RarityColor(Sim::Rarity::Rare), epic = Hud::RarityColor(Sim::Rarity::Epic);
    EXPECT_EQ(f->El->Style().BorderColor.Right, Lit(rare));
    f->Set(Card("nue"), *kit, still);
    // Dim and lock belong to the face and not to the card, so Set must apply them again to the new
    // art and the new cost.
    EXPECT_FALSE(Part(*f, "dim").Hidden());
    EXPECT_EQ(Style(*f, "art").ImageTint, (Color{0, 0, 0, 0.85f}));
    EXPECT_TRUE(Part(*f, "token").Hidden());
    EXPECT_EQ(f->El->Style().BorderColor.Right, epic) << "Set puts the plain frame back";
    f->Glow(true);
    // The glow is worked out from the frame colour of the current card. Starting from the colour
    // on show could brighten an already lit frame further.
    EXPECT_EQ(f->El->Style().BorderColor.Bottom, Lit(epic));
    f->Glow(false);
    EXPECT_EQ(f->El->Style().BorderColor.Bottom, epic);
    f->Dim(false);
    EXPECT_TRUE(Part(*f, "dim").Hidden());
    EXPECT_EQ(Style(*f, "dim").BackgroundColor, (Color{0.04f, 0.03f, 0.06f, 0.45f}));
    f->Locked(false);
    // Unlocking has just shown the seal again, so its being hidden now comes from HideCost and not
    // from the lock.
    f->HideCost();
    EXPECT_TRUE(Part(*f, "token").Hidden());
}

TEST_F(Faces, BeforeTheFirstSetOnlyTheShineRuns) {
    auto f = Make();
    // Seven seconds of real time, longer than the latest first shine, so the animation passes
    // through a whole sweep with no card set.
    for (int i = 0; i < 700; ++i) f->Animate(0.01f, 2.5f);
    EXPECT_TRUE(Style(*f, "art").BackgroundImage.Empty());
    EXPECT_TRUE(f->El->Style().BackgroundImage.Empty());
    // The frame has no rarity colour to show yet, so it is fully transparent.
    EXPECT_EQ(f->El->Style().BorderColor.Top, Color::Clear());
    EXPECT_EQ(Style(*f, "art").Scale, (Vec2{1, 1}));
    EXPECT_TRUE(Part(*f, "spark0").Hidden());
    EXPECT_TRUE(Part(*f, "air").Hidden());
    // The first Set of any card proceeds, index 0 included.
    f->Set(0, *kit, still);
    EXPECT_EQ(f->Card, 0);
    EXPECT_FALSE(f->El->Style().BackgroundImage.Empty());
}

} // namespace
} // namespace Quildor::Arena
