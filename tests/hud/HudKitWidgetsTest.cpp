/*
 * Checks the styles and behaviour of the HUD's building blocks: captions, menu buttons, sliced
 * art, text fields, plates, pictures and layers. Most tests build one element and read its style
 * back, which needs no layout; those about clicks, boxes and picking put it in a panel and update
 * that first. Menu buttons also depend on shared state, the art last lent to the HUD, which is
 * read when a button is made. The order of lending and making therefore decides what such a test
 * sees.
 */
#include <gtest/gtest.h>

#include "engine/ui/Panel.h"
#include "hud/Hud.h"
#include "render/ArtKit.h"
#include "tests/support/HudTestAccess.h"
#include "tests/support/RecordingAssetLoader.h"
#include "tests/support/UiFixtureArt.h"

namespace Quildor::Arena {
namespace {

using Testing::HudTestAccess;
using Testing::UiFixtureArt;

// The outline is 3 % of the size held between 0.8 and 2.4, the shadow 6 % held between 1.5 and 6.
// Size 26.7 gives 0.801 and 1.602, just above both lower bounds. At 80 the outline reaches its
// limit while the shadow, at 4.8, still grows until 100.
TEST(HudKitText, OutlineAndShadowGrowWithTheSizeBetweenTheirBounds) {
    const struct {
        float size, outline, shadow;
    } cases[] = {
        {10, 0.8f, 1.5f}, {20, 0.8f, 1.5f}, {25, 0.8f, 1.5f},  {26.7f, 0.801f, 1.602f}, {40, 1.2f, 2.4f},
        {60, 1.8f, 3.6f}, {80, 2.4f, 4.8f}, {100, 2.4f, 6.0f}, {150, 2.4f, 6.0f},       {200, 2.4f, 6.0f},
    };
    for (const auto& c : cases) {
        const Color colour{0.2f, 0.4f, 0.6f, 0.8f};
        auto label = Hud::Text("Go", c.size, colour);
        const Ui::Style& s = label->Style();
        EXPECT_EQ(label->Text(), "Go");
        EXPECT_FALSE(label->Picking()) << c.size;
        EXPECT_EQ(s.FontSize, c.size);
        EXPECT_EQ(s.TextColor, colour);
        EXPECT_EQ(s.FontStyle, Ui::FontStyle::Normal);
        EXPECT_EQ(s.TextAnchor, Ui::TextAnchor::MiddleCenter);
        EXPECT_NEAR(*s.OutlineWidth, c.outline, 1e-5f) << c.size;
        EXPECT_EQ(s.OutlineColor, (Color{0.16f, 0.07f, 0.14f, 0.85f}));
        // An ASSERT, because the lines below look inside the shadow.
        ASSERT_TRUE(s.TextShadow) << c.size;
        EXPECT_EQ(s.TextShadow->Offset.x, 0);
        EXPECT_NEAR(s.TextShadow->Offset.y, c.shadow, 1e-5f) << c.size;
        EXPECT_EQ(s.TextShadow->Blur, 0);
        EXPECT_EQ(s.TextShadow->Color, (Color{0, 0, 0, 0.55f}));
        EXPECT_EQ(s.Margin, Ui::Edges{});
        EXPECT_EQ(s.Padding, Ui::Edges{});
    }
}

// Menu buttons with and without the art the HUD lends.
struct MenuButtons : ::testing::Test {
    Testing::HudArtGuard guard;
    // The kit is built on this loader, so the loader is declared first and, as members go in
    // reverse order, destroyed after it.
    Testing::RecordingAssetLoader loader;
    std::unique_ptr<ArtKit> kit;
    // Sprites must be in the loader before the kit is lent, because lending is what fetches the
    // two button pictures.
    void Lend(bool withArt) {
        if (withArt) UiFixtureArt::Stock(loader);
        kit = std::make_unique<ArtKit>(loader);
        HudTestAccess::LendArt(*kit);
    }
    // A flat button paints the caller's colour itself with rounded corners. The missing slice
    // shows that nothing of the art styling was applied on top.
    static void ExpectFlat(const Ui::Button& b, Color c, const std::string& what) {
        const Ui::Style& s = b.Style();
        EXPECT_TRUE(s.BackgroundImage.Empty()) << what;
        EXPECT_EQ(s.BackgroundColor, c) << what;
        EXPECT_EQ(s.BorderRadius.TopLeft, 28) << what;
        EXPECT_EQ(s.BorderRadius.BottomRight, 28) << what;
        EXPECT_FALSE(s.SliceLeft) << what;
    }
    // With art the caller's colour only chooses the picture: the background is clear and the
    // corners are square, so neither shows around the sprite.
    static void ExpectArt(const Ui::Button& b, const SpritePtr& art, const std::string& what) {
        const Ui::Style& s = b.Style();
        EXPECT_EQ(s.BackgroundImage.Sprite, art) << what;
        EXPECT_EQ(s.BackgroundColor, Color::Clear()) << what;
        EXPECT_FALSE(s.BorderRadius.Any()) << what;
        EXPECT_EQ(s.SliceLeft, 36.0f) << what;
        EXPECT_EQ(s.SliceTop, 36.0f) << what;
    }
};

TEST_F(MenuButtons, TheCaptionAndBoxAreThemed) {
    auto b = Hud::MenuButton("Play online", Hud::EnergyColor, {});
    const Ui::Style& s = b->Style();
    EXPECT_EQ(b->Text(), "Play online");
    EXPECT_EQ(s.FontSize, 52);
    EXPECT_EQ(s.Width, Ui::Length(700));
    EXPECT_EQ(s.TextColor, (Color{1, 0.96f, 0.88f, 1}));
    EXPECT_EQ(s.FontStyle, Ui::FontStyle::Normal);
    EXPECT_EQ(s.OutlineWidth, 1.5f);
    EXPECT_EQ(s.OutlineColor, (Color{0.2f, 0.06f, 0.06f, 0.8f}));
    EXPECT_EQ(s.TextShadow->Offset, (Vec2{0, 3}));
    EXPECT_EQ(s.TextShadow->Blur, 2);
    EXPECT_EQ(s.TextShadow->Color, (Color{0, 0, 0, 0.45f}));
    // The toolkit's own button keeps its padding at the sides.
    const Ui::Style plain = Ui::Button("x").Style();
    EXPECT_EQ(s.Padding, (Ui::Edges{plain.Padding.Left, 24, plain.Padding.Right, 28}));
    EXPECT_EQ(s.Margin, (Ui::Edges{0, 14, 0, 14}));
    EXPECT_EQ(s.BorderWidth, Ui::SideWidths{});
}

// The match is made with a tolerance on all four channels: a difference of 1e-6 still counts as
// the energy colour, while 0.01 in any one of them, alpha included, gives the dark art.
TEST_F(MenuButtons, OnlyExactlyTheEnergyColourGetsTheRedArt) {
    Lend(true);
    const Color e = Hud::EnergyColor;
    const struct {
        const char* what;
        Color colour;
        bool red;
    } cases[] = {
        {"the energy colour", e, true},
        {"the energy colour give or take float noise", {e.r, e.g + 1e-6f, e.b - 1e-6f, e.a}, true},
        {"red 0.01 off", {e.r - 0.01f, e.g, e.b, e.a}, false},
        {"green 0.01 off", {e.r, e.g + 0.01f, e.b, e.a}, false},
        {"blue 0.01 off", {e.r, e.g, e.b + 0.01f, e.a}, false},
        {"alpha 0.01 off", {e.r, e.g, e.b, e.a - 0.01f}, false},
        {"the menu's slate", {0.55f, 0.65f, 0.78f, 1}, false},
    };
    for (const auto& c : cases) {
        auto b = Hud::MenuButton("Go", c.colour, {});
        ExpectArt(*b, UiFixtureArt::Button(c.red), c.what);
    }
}

// The first loop has to run before Lend, while no art has been lent in this test.
TEST_F(MenuButtons, StayFlatBeforeAnyHudAndWithoutTheArt) {
    // Before any HUD lent the art, whatever colour.
    for (Color c : {Hud::EnergyColor, Color{0.3f, 0.2f, 0.25f, 1}})
        ExpectFlat(*Hud::MenuButton("Go", c, {}), c, "no HUD");
    // A button made before the art is lent stays flat after.
    auto early = Hud::MenuButton("Early", Hud::EnergyColor, {});
    // The button made above holds the style it was given then; lending art does not reach back to
    // it.
    Lend(true);
    ExpectFlat(*early, Hud::EnergyColor, "made before the HUD");
    // A HUD without the two sprites.
    loader.Sprites.clear();
    Testing::RecordingAssetLoader none;
    ArtKit bare(none);
    // Lending the bare kit replaces both sprites with null, so new buttons fall back to flat even
    // though art was lent a moment ago.
    HudTestAccess::LendArt(bare);
    ExpectFlat(*Hud::MenuButton("Go", Hud::EnergyColor, {}), Hud::EnergyColor, "no red art");
    ExpectFlat(*Hud::MenuButton("Go", Hud::Panel, {}), Hud::Panel, "no dark art");
}

TEST_F(MenuButtons, AClickCallsTheHandler) {
    Ui::Panel panel;
    panel.SetScreen(1080, 1920);
    int clicks = 0;
    auto b = Hud::MenuButton("Go", Hud::EnergyColor, [&] { ++clicks; });
    panel.Root().Add(b);
    // The button has no box to aim at until the panel has been updated.
    panel.Update(0);
    const Engine::Rect box = b->PanelBox();
    const Vec2 mid{box.x + box.w / 2, box.y + box.h / 2};
    // Down and up at the same point make one click; the handler must run once for the pair, not
    // once for each event.
    panel.SendPointer(Ui::PointerEventType::Down, mid);
    panel.SendPointer(Ui::PointerEventType::Up, mid);
    EXPECT_EQ(clicks, 1);
}

// Fractions are cut off, not rounded: 12.9 becomes 12 and 0.5 becomes 0. The border lists left,
// bottom, right, top, and four different numbers in the second row would reveal sides that were
// swapped.
TEST(HudKitSlice, TakesTheSpritesBordersInWholeTexels) {
    const struct {
        Engine::Border border;
        float left, bottom, right, top;
    } cases[] = {
        {{36, 36, 36, 36}, 36, 36, 36, 36},
        {{12.9f, 0.5f, 7.2f, 40}, 12, 0, 7, 40},
        {{0, 0, 0, 0}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto pic = std::make_shared<const Engine::Sprite>(
            std::make_shared<Engine::Texture>(96, 96), Engine::Rect{0, 0, 96, 96}, Vec2{}, 100.0f, c.border);
        Ui::Element e;
        Hud::Slice(e, pic);
        EXPECT_EQ(e.Style().SliceLeft, c.left);
        EXPECT_EQ(e.Style().SliceBottom, c.bottom);
        EXPECT_EQ(e.Style().SliceRight, c.right);
        EXPECT_EQ(e.Style().SliceTop, c.top);
    }
    Ui::Element e;
    // A null sprite is accepted and leaves the style as it was, unlike a sprite with zero borders,
    // whose slices are written as 0.
    Hud::Slice(e, nullptr);
    EXPECT_FALSE(e.Style().SliceLeft) << "no sprite, no slices";
}

// The field wraps an inner input element, and only that one is restyled. The copy taken beforehand
// is what the outer element is compared with, and the typed text has to survive as well.
TEST(HudKitField, StylesTheInputBoxAndLeavesTheFieldAlone) {
    Ui::TextField field("ws://localhost");
    const Ui::Style before = field.Style();
    Hud::StyleField(field);
    const Ui::Style& s = field.Input().Style();
    EXPECT_EQ(s.BackgroundColor, (Color{0.05f, 0.03f, 0.05f, 0.75f}));
    EXPECT_EQ(s.TextColor, Color::White());
    EXPECT_EQ(s.BorderWidth, (Ui::SideWidths{2, 2, 2, 2}));
    EXPECT_EQ(s.BorderColor.Top, (Color{1, 0.8f, 0.55f, 0.3f}));
    EXPECT_EQ(s.BorderColor.Left, (Color{1, 0.8f, 0.55f, 0.3f}));
    EXPECT_EQ(s.BorderRadius.BottomLeft, 16);
    EXPECT_EQ(s.Padding, (Ui::Edges{16, 10, 16, 10}));
    EXPECT_EQ(field.Style().BackgroundColor, before.BackgroundColor);
    EXPECT_FALSE(field.Style().TextColor);
    EXPECT_EQ(field.Style().BorderWidth, before.BorderWidth);
    EXPECT_EQ(field.Value(), "ws://localhost");
}

TEST(HudKitPlate, IsADarkRoundedPlateWithoutItsPicture) {
    Ui::Element e;
    // Starts with a picture so that the empty background below proves the plate removed it.
    e.Style().BackgroundImage = Ui::Image::Of(UiFixtureArt::Portrait());
    EXPECT_TRUE(Hud::Plate(e));
    const Ui::Style& s = e.Style();
    EXPECT_TRUE(s.BackgroundImage.Empty());
    EXPECT_EQ(s.BackgroundColor, (Color{0.06f, 0.03f, 0.05f, 0.78f}));
    EXPECT_EQ(s.BorderRadius.TopRight, 26);
    EXPECT_EQ(s.BorderWidth, (Ui::SideWidths{2, 2, 2, 2}));
    EXPECT_EQ(s.BorderColor.Bottom, (Color{1, 0.8f, 0.55f, 0.2f}));
}

// When both are given the sprite wins, and the texture shown is the one the sprite is cut from.
// With neither the element still gets its size and position, only without an image.
TEST(HudKitPicture, ShowsTheSpriteOverTheTextureAndLetsThePointerThrough) {
    const SpritePtr pic = UiFixtureArt::Portrait();
    const TexturePtr tex = UiFixtureArt::Sheet();
    const struct {
        const char* what;
        TexturePtr tex;
        SpritePtr pic;
        TexturePtr shown;
    } cases[] = {
        {"both", tex, pic, pic->GetTexture()},
        {"the texture", tex, nullptr, tex},
        {"the sprite", nullptr, pic, pic->GetTexture()},
        {"neither", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto e = HudTestAccess::Picture(190, 150, c.tex, c.pic);
        const Ui::Style& s = e->Style();
        EXPECT_EQ(s.BackgroundImage.GetTexture(), c.shown) << c.what;
        EXPECT_EQ(s.BackgroundImage.Sprite, c.pic) << c.what;
        EXPECT_EQ(s.BackgroundScale, Ui::ImageScale::Contain) << c.what;
        EXPECT_EQ(s.Position, Ui::Position::Absolute) << c.what;
        EXPECT_EQ(s.Width, Ui::Length(190)) << c.what;
        EXPECT_EQ(s.Height, Ui::Length(150)) << c.what;
        EXPECT_FALSE(e->Picking()) << c.what;
    }
}

// The parent's padding of 20 is there to be ignored: absolutely placed children cover its whole
// box, {100, 200, 300, 400}, not the area inside the padding.
TEST(HudKitLayout, FillAndLayersCoverTheirParentAndLayersLetThePointerThrough) {
    Ui::Panel panel;
    panel.SetScreen(1080, 1920);
    auto parent = Ui::Make();
    parent->Style().Position = Ui::Position::Absolute;
    parent->Style().Left = 100;
    parent->Style().Top = 200;
    parent->Style().Width = 300;
    parent->Style().Height = 400;
    parent->Style().SetPadding(20);
    panel.Root().Add(parent);
    auto layer = HudTestAccess::Layer();
    parent->Add(layer);
    auto filled = Ui::Make();
    filled->Style().Width = 10; // the insets win over a size set before
    Hud::Fill(*filled);
    filled->Style().Width = Ui::Length::Auto();
    filled->SetPicking(false); // so that only the layer stands over the parent for the pick below
    // Index 0 puts the filled element beneath the layer that was added before it.
    parent->Insert(0, filled);
    auto round = Ui::Make();
    Hud::Round(*round, 12);
    Hud::SetBorder(*round, {0.1f, 0.2f, 0.3f, 1});
    panel.Update(0);
    for (Ui::Element* e : {layer.get(), filled.get()}) {
        EXPECT_EQ(e->PanelBox(), (Engine::Rect{100, 200, 300, 400}));
    }
    EXPECT_FALSE(layer->Picking());
    // {250, 400} is the middle of the parent, under both children. Neither takes part in picking,
    // so the parent itself is found.
    EXPECT_EQ(panel.Pick({250, 400}), parent.get()) << "the layer lets a press through to what lies under it";
    const Ui::Style& r = round->Style();
    for (float radius : {r.BorderRadius.TopLeft, r.BorderRadius.TopRight, r.BorderRadius.BottomRight,
                         r.BorderRadius.BottomLeft})
        EXPECT_EQ(radius, 12);
    for (Color c : {r.BorderColor.Left, r.BorderColor.Top, r.BorderColor.Right, r.BorderColor.Bottom})
        EXPECT_EQ(c, (Color{0.1f, 0.2f, 0.3f, 1}));
    // SetBorder sets the four colours only, so without a width from the caller no border has any
    // thickness.
    EXPECT_EQ(r.BorderWidth, Ui::SideWidths{}) << "widths are the caller's";
}

} // namespace
} // namespace Quildor::Arena
