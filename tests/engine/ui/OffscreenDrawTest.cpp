/*
 * Draws panels into an offscreen framebuffer and checks the colours of single pixels, addressed by
 * panel coordinates. The fixture owns the panel: a test adds elements to it, calls Draw(), and
 * then probes points with At(). Drawing has to come first, both to fill the framebuffer and to
 * give the elements the layout that ToPanel() and PanelBox() rely on. A point where nothing should
 * be drawn is recognised by the backdrop colour, which the framebuffer is cleared to before the
 * panel goes over it.
 */
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/ui/FreeTypeText.h"
#include "engine/ui/Label.h"
#include "engine/ui/MeshContext.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "tests/support/FramebufferProbe.h"
#include "tests/support/OffscreenGl.h"

namespace Quildor::Engine::Ui {
namespace {

using Rgba = std::array<std::uint8_t, 4>;
constexpr int W = 540, H = 960; // half the panel's width: two units a pixel
// Differs from the pure colours the pixel tests draw, so an uncovered pixel cannot pass for a
// filled one.
const Color Backdrop{0.1f, 0.1f, 0.3f, 1};

// Draws a panel over a cleared framebuffer and reads pixels back at panel points.
struct Offscreen : Testing::OffscreenGl<W, H> {
    void SetUp() override {
        OffscreenGl::SetUp();
        // A skip or failure in the base set-up returns only from that function, so this one has to
        // stop by itself when there is no renderer.
        if (!renderer) return;
        // 540 pixels over 1080 units give a scale of 0.5, which makes the page 1080 by 1920 units.
        panel.SetScreen(W, H);
    }

    Panel panel;
    // Absolute placement keeps the boxes from influencing one another, so a test can work out its
    // probe points from x, y, w and h alone. The default colour is clear, for boxes that only
    // group or clip.
    Element& Box(Element& parent, float x, float y, float w, float h, Color c = Color::Clear()) {
        auto e = Make();
        Style& s = e->Style();
        s.Position = Position::Absolute;
        s.Left = x, s.Top = y, s.Width = w, s.Height = h;
        s.BackgroundColor = c;
        return parent.Add(e);
    }
    void Draw() {
        panel.Update(0.016f);
        // An empty Begin and End pair only clears the framebuffer to the backdrop. The panel is
        // drawn after it; the other way round the clear would wipe it out.
        renderer->Begin(Affine2::Identity(), W, H, Backdrop);
        renderer->End();
        panel.Draw(*renderer);
    }
    // The pixel at a panel point.
    Rgba At(Vec2 p) {
        // Panel y runs down from the top while pixel rows count up from the bottom, hence the
        // flip: the point (104, 104) is pixel column 52 and row 959 - 52 = 907.
        int x = static_cast<int>(p.x * panel.Scale()), y = H - 1 - static_cast<int>(p.y * panel.Scale());
        return Testing::PixelBytes(*renderer, x, y);
    }
    static bool IsBackdrop(Rgba c) {
        return c[0] == ToByte(Backdrop.r) && c[1] == ToByte(Backdrop.g) && c[2] == ToByte(Backdrop.b);
    }
    void Save(const char* name) {
        // Pictures for a person to look at, when asked for.
        const char* dir = std::getenv("QUILDOR_SHOT_DIR");
        // Without the variable nothing is written or checked, so ordinary runs leave no files
        // behind.
        if (!dir) return;
        std::filesystem::create_directories(dir);
        auto saved = renderer->SaveScreenshot(std::filesystem::path(dir) / name, W, H);
        EXPECT_TRUE(saved) << saved.Error();
    }
};

TEST_F(Offscreen, RoundedCornersAreClearAndTheRestFilled) {
    Element& e = Box(panel.Root(), 100, 100, 400, 300, {1, 0, 0, 1});
    // The corner's circle has its centre 80 in from both edges, at (180, 180). The probe (104,
    // 104) lies 76 away in each direction, about 107 in all, so it is outside the curve though
    // inside the square box.
    e.Style().SetRadius(80);
    Draw();
    EXPECT_TRUE(IsBackdrop(At({104, 104}))) << "top-left corner";
    EXPECT_TRUE(IsBackdrop(At({496, 396}))) << "bottom-right corner";
    EXPECT_EQ(At({300, 250}), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At({104, 250}), (Rgba{255, 0, 0, 255})) << "the middle of the left edge";
    EXPECT_EQ(At({300, 104}), (Rgba{255, 0, 0, 255})) << "the middle of the top edge";
}

TEST_F(Offscreen, BordersPerSideAndTheirCornersAreClear) {
    Element& e = Box(panel.Root(), 100, 100, 400, 300, {0, 0, 0, 1});
    Style& s = e.Style();
    // The order is left, top, right, bottom, for widths and colours alike. Each probe sits in the
    // middle of its strip: the right one covers x 470 to 500 and is read at 485, the bottom one y
    // 360 to 400 and is read at 380.
    s.BorderWidth = {10, 20, 30, 40};
    s.BorderColor = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    s.SetRadius(60);
    Draw();
    EXPECT_EQ(At({105, 250}), (Rgba{255, 0, 0, 255})) << "left";
    EXPECT_EQ(At({300, 110}), (Rgba{0, 255, 0, 255})) << "top";
    EXPECT_EQ(At({485, 250}), (Rgba{0, 0, 255, 255})) << "right";
    EXPECT_EQ(At({300, 380}), (Rgba{255, 255, 255, 255})) << "bottom";
    EXPECT_EQ(At({300, 250}), (Rgba{0, 0, 0, 255})) << "inside";
    EXPECT_TRUE(IsBackdrop(At({104, 104})));
}

TEST_F(Offscreen, ChildrenAreClippedToTheRoundedInnerBoxNestedAndTurned) {
    // A clipping frame turned 30 degrees, holding a second clip and an oversized child in each.
    Element& frame = Box(panel.Root(), 200, 300, 600, 600);
    frame.Style().Overflow = Overflow::Hidden;
    // The probe at (12, 12) is 138 from the corner's centre in each direction, about 195 in all
    // and well past the radius of 150.
    frame.Style().SetRadius(150);
    // The turn makes the clip's edges slanted, so a clip by an upright rectangle would not pass.
    // It turns about the centre, which therefore stays at (500, 600); other probes go through
    // ToPanel() to follow the turn.
    frame.Style().Rotate = 30;
    // Reaches far beyond the frame on every side, so where green is missing outside the frame, the
    // clip has removed it.
    Box(frame, -500, -500, 1600, 1600, {0, 1, 0, 1});
    Element& inner = Box(frame, 150, 150, 300, 300);
    inner.Style().Overflow = Overflow::Hidden;
    Box(inner, -300, -300, 900, 900, {1, 0, 0, 1});
    Draw();
    Vec2 centre{500, 600};
    EXPECT_EQ(At(centre), (Rgba{255, 0, 0, 255})) << "inside both clips";
    // Inside the frame but outside the inner clip: the frame's own child.
    Vec2 p = frame.ToPanel({80, 300});
    // At x 80 the point is left of the inner box, which starts at 150, so the red child must not
    // show there even though its own box reaches this far.
    EXPECT_EQ(At(p), (Rgba{0, 255, 0, 255}));
    // The frame's rounded corner, and outside the frame where its child would reach.
    EXPECT_TRUE(IsBackdrop(At(frame.ToPanel({12, 12}))));
    EXPECT_TRUE(IsBackdrop(At(frame.ToPanel({-40, 300}))));
    // Outside the inner clip's box but inside its unclipped child.
    EXPECT_EQ(At(inner.ToPanel({-20, 150})), (Rgba{0, 255, 0, 255}));
    Save("ui-clip.png");
}

TEST_F(Offscreen, OpacityBlendsOverWhatIsBeneath) {
    Box(panel.Root(), 0, 0, 1080, 1920, {0, 0, 0, 1});
    Element& group = Box(panel.Root(), 100, 100, 400, 400);
    // Set on the group, which draws nothing itself, so the test shows that opacity passes down to
    // the child: white at half strength over black is 127.5, hence the tolerance of 1.
    group.Style().Opacity = 0.5f;
    Box(group, 0, 0, 400, 400, {1, 1, 1, 1});
    Draw();
    Rgba c = At({300, 300});
    EXPECT_NEAR(c[0], 128, 1);
    EXPECT_NEAR(c[1], 128, 1);
    // Beyond the group, which ends at 500, the black page is untouched.
    EXPECT_EQ(At({600, 600}), (Rgba{0, 0, 0, 255}));
}

TEST_F(Offscreen, TextShowsInItsBox) {
    auto& label = panel.Root().Add(Make<Label>("Quildor"));
    label.Style().Position = Position::Absolute;
    label.Style().Left = 100;
    label.Style().Top = 100;
    label.Style().FontSize = 120;
    label.Style().TextColor = Color{1, 1, 0, 1};
    Draw();
    if (!panel.Text()->HasStockFont()) GTEST_SKIP() << "no stock font";
    Rect r = label.PanelBox();
    int lit = 0;
    // Two units are one pixel, so the loops visit the label's box pixel by pixel.
    for (float x = r.x; x < r.x + r.w; x += 2)
        for (float y = r.y; y < r.y + r.h; y += 2) {
            Rgba c = At({x, y});
            // Counts clearly yellow pixels only; the dark backdrop fails on red and green, and
            // faint glyph edges drop out as well. The exact count depends on the font, so the
            // check below asks only for more than 100.
            lit += c[0] > 200 && c[1] > 200 && c[2] < 100;
        }
    EXPECT_GT(lit, 100);
    EXPECT_TRUE(IsBackdrop(At({r.x + r.w + 10, r.y + r.h / 2})));
}

TEST_F(Offscreen, ATextureChangedInPlaceShowsItsNewPicture) {
    // As a video player delivers frames: the same texture, new pixels.
    auto frame = std::make_shared<Texture>(4, 4, FilterMode::Point);
    auto fill = [&](Color c) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) frame->SetPixel(x, y, c);
    };
    fill({1, 0, 0, 1});
    Element& e = Box(panel.Root(), 100, 100, 400, 400);
    e.Style().BackgroundImage = Image::Of(frame);
    e.Style().SetRadius(40);
    Draw();
    EXPECT_EQ(At({300, 300}), (Rgba{255, 0, 0, 255}));
    // Neither the style nor the image is set again, so the second draw has to notice by itself
    // that the texture's pixels have changed.
    fill({0, 0, 1, 1});
    Draw();
    EXPECT_EQ(At({300, 300}), (Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(IsBackdrop(At({103, 103}))) << "the picture keeps the rounded corner";
}

// A sheet of what the toolkit draws, for a person to look at (QUILDOR_SHOT_DIR); it also checks
// that drawing all of it leaves no clip open.
TEST_F(Offscreen, Gallery) {
    Element& root = panel.Root();
    root.Style().Padding = {Length(40), Length(40), Length(40), Length(40)};
    root.Style().BackgroundColor = {0.07f, 0.05f, 0.1f, 1};
    // Returns the label so that the caller can style it further before the one Draw() at the end.
    auto text = [&](Element& parent, std::string s, float size, Color c) -> Label& {
        auto& l = parent.Add(Make<Label>(std::move(s)));
        l.Style().FontSize = size;
        l.Style().TextColor = c;
        l.Style().Margin.Bottom = 12;
        return l;
    };
    auto& title = text(root, "Quildor!", 120, {1, 0.82f, 0.3f, 1});
    title.Style().OutlineWidth = 3;
    title.Style().OutlineColor = Color{0.16f, 0.07f, 0.14f, 0.85f};
    title.Style().TextShadow = TextShadow{{0, 6}, 0, {0, 0, 0, 0.55f}};
    title.Style().TextAnchor = TextAnchor::MiddleCenter;
    title.Style().BackgroundColor = {0.55f, 0.5f, 0.6f, 1}; // light enough to show the outline and shadow
    auto& soft = text(root, "Soft shadow, bold, <u>underlined</u> words", 44, {1, 1, 1, 1});
    soft.Style().FontStyle = FontStyle::Bold;
    soft.Style().TextShadow = TextShadow{{4, 6}, 6, {0, 0, 0, 0.9f}};
    soft.Style().BackgroundColor = {0.55f, 0.5f, 0.6f, 1};
    auto& wrap =
        text(root,
             "A long line of text that wraps at its words inside a box 700 wide, and keeps its letter "
             "spacing.\nA second paragraph.",
             34, {0.97f, 0.92f, 0.74f, 1});
    wrap.Style().WhiteSpace = WhiteSpace::Normal;
    wrap.Style().Width = 700;
    wrap.Style().LetterSpacing = 1.5f;
    wrap.Style().BackgroundColor = {0, 0, 0, 0.3f};
    wrap.Style().SetPadding(10);
    wrap.Style().SetRadius(12);

    auto& row = root.Add(Make());
    row.Style().Direction = FlexDirection::Row;
    // The row is 1080 - 80 = 1000 wide and its five chips take 900, which leaves 25 for each of
    // the four gaps.
    row.Style().JustifyContent = Justify::SpaceBetween;
    row.Style().AlignItems = Align::Center;
    row.Style().Height = 220;
    // A radius of 90 is half the chip's size and turns it into a circle.
    auto chip = [&](Color c, float radius) -> Element& {
        auto& e = row.Add(Make());
        e.Style().Width = 180;
        e.Style().Height = 180;
        e.Style().BackgroundColor = c;
        e.Style().SetRadius(radius);
        return e;
    };
    chip({0.62f, 0.09f, 0.07f, 1}, 90);
    Element& seal = chip({0.62f, 0.09f, 0.07f, 1}, 90);
    seal.Style().SetBorderWidth(6);
    seal.Style().SetBorderColor({1, 0.9f, 0.75f, 0.95f});
    Element& sides = chip({0.17f, 0.16f, 0.38f, 1}, 30);
    sides.Style().BorderWidth = {4, 12, 4, 20};
    sides.Style().BorderColor = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    Element& turned = chip({1, 0.55f, 0.28f, 1}, 0);
    // Turning and scaling do not touch the layout, so the neighbours keep their places.
    turned.Style().Rotate = 22;
    turned.Style().SetScale(0.8f);
    // A picture cut by a rounded clip: a checker texture, covered.
    auto checker = std::make_shared<Texture>(8, 4, FilterMode::Point);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            checker->SetPixel(x, y, (x + y) % 2 ? Color{1, 1, 1, 1} : Color{0.2f, 0.6f, 0.9f, 1});
    Element& pic = chip({0, 0, 0, 0}, 40);
    pic.Style().BackgroundImage = Image::Of(checker);
    // To cover a square of 180, the 8 by 4 picture is drawn 360 by 180, and half of its width is
    // cut away.
    pic.Style().BackgroundScale = ImageScale::Cover;

    // A nine-sliced plate and a button.
    auto plateTex = std::make_shared<Texture>(32, 32, FilterMode::Point);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The frame is 8 texels thick to match the slice borders given to the sprite below, so
            // stretching the middle leaves the frame's corners undistorted.
            bool edge = x < 8 || y < 8 || x >= 24 || y >= 24;
            plateTex->SetPixel(x, y, edge ? Color{0.9f, 0.7f, 0.3f, 1} : Color{0.3f, 0.15f, 0.1f, 1});
        }
    auto plate = Sprite::Whole(plateTex, {0.5f, 0.5f}, 100, {8, 8, 8, 8});
    auto& button = root.Add(Make<Button>("Nine-sliced button"));
    button.Style().BackgroundImage = Image::Of(plate);
    button.Style().SliceScale = 3;
    // With the button's own fill and border gone, only the plate shows behind the text.
    button.Style().BackgroundColor = Color::Clear();
    button.Style().SetBorderWidth(0);
    button.Style().Padding = {Length(40), Length(28), Length(40), Length(28)};
    button.Style().FontSize = 44;
    button.Style().Margin.Top = 20;
    button.Style().Width = 700;

    auto& field = root.Add(Make<TextField>("server.example:8080"));
    field.Style().Width = 860;
    field.Style().FontSize = 34;
    field.Style().Margin.Top = 20;
    field.Input().Focus();

    // A scroll view with its bar, and a rope of two strokes over a mesh.
    auto& scroll = root.Add(Make<ScrollView>());
    scroll.Style().Height = 300;
    scroll.Style().Width = 500;
    scroll.Style().Margin.Top = 20;
    scroll.Style().BackgroundColor = {0, 0, 0, 0.4f};
    scroll.Style().SetRadius(20);
    // Twelve padded rows are far higher than the view's 300, so there is something to scroll.
    for (int i = 0; i < 12; ++i) {
        auto& item = scroll.Add(Make<Label>("Row " + std::to_string(i)));
        item.Style().FontSize = 36;
        item.Style().SetPadding(10);
        item.Style().BackgroundColor = i % 2 ? Color{1, 1, 1, 0.08f} : Color::Clear();
    }
    // Set before the rows have ever been laid out; the check after Draw() makes sure the offset
    // has not fallen back to 0.
    scroll.SetScrollOffset(150);

    auto& rope = root.Add(Make());
    rope.Style().Height = 200;
    rope.Style().Margin.Top = 20;
    rope.SetMeshPainter([](MeshContext& mc) {
        // The content is 1000 wide here, so c is 1080 and the rope runs from -40 to 1040. With the
        // root's padding of 40 that is exactly from one edge of the page to the other.
        float a = mc.ContentRect().w, c = a + 80;
        auto mesh = mc.Allocate(3, 3);
        // One triangle, strongest at its tip and fading to nothing at the two lower corners, as
        // the colours are blended between the vertices.
        mesh.Vertices[0] = {{a / 2, 20}, {}, {1, 0.66f, 0.28f, 0.6f}};
        mesh.Vertices[1] = {{a / 2 - 80, 180}, {}, {1, 0.66f, 0.28f, 0}};
        mesh.Vertices[2] = {{a / 2 + 80, 180}, {}, {1, 0.66f, 0.28f, 0}};
        mesh.Indices[0] = 0, mesh.Indices[1] = 1, mesh.Indices[2] = 2;
        Painter2D& p = mc.Painter();
        p.LineCap = LineCap::Round;
        // The wide dark stroke comes first and the thin lighter one is laid over it, 1.6 higher;
        // in the reverse order the wide one would cover it.
        for (auto [w, col, off] : {std::tuple{8.0f, Color{0.17f, 0.09f, 0.06f, 0.95f}, 0.0f},
                                   std::tuple{2.6f, Color{0.66f, 0.45f, 0.28f, 0.7f}, -1.6f}}) {
            p.LineWidth = w;
            p.StrokeColor = col;
            p.BeginPath();
            p.MoveTo({-40, 26 + off});
            // The control points sit at the thirds and 64 below the ends, so the rope sags by
            // three quarters of that, 48, at its middle.
            p.BezierCurveTo({c / 3 - 40, 90 + off}, {2 * c / 3 - 40, 90 + off}, {c - 40, 26 + off});
            p.Stroke();
        }
    });
    Draw();
    // Zero means that every clip opened while drawing, such as for the scroll view's content, was
    // closed again.
    EXPECT_EQ(renderer->ClipDepth(), 0);
    EXPECT_GT(scroll.ScrollOffset(), 0);
    Save("ui-gallery.png");
}

} // namespace
} // namespace Quildor::Engine::Ui
