/*
 * Checks the vertices and commands a panel emits for styled elements, and the quads that the mesh
 * and path painters build without a panel. A drawing test sets styles, calls Draw to run a frame
 * and emit into out, then measures the result with Of and All. Commands refer to runs of vertices
 * by first index and count, with four vertices to a quad. Positions are compared in panel units
 * and colours as bytes.
 */
#include "engine/ui/DrawStream.h"

#include <set>

#include <gtest/gtest.h>

#include "engine/ui/FreeTypeText.h"
#include "engine/ui/Label.h"
#include "engine/ui/MeshContext.h"
#include "tests/engine/ui/UiFixtures.h"

namespace Quildor::Engine::Ui {
namespace {

using Testing::PanelTest;

// Starts inside out, so the first vertex sets all four sides through min and max. If nothing was
// drawn it stays that way, with x0 greater than x1.
struct Extent {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

struct DrawFixture : PanelTest {
    DrawStream out;
    // The frame runs first, so that styles changed since the last Draw show in what is emitted.
    // The stream is reused but not added to: drawing the same mesh twice still leaves one quad.
    void Draw() {
        Frame();
        panel.Emit(out);
    }
    size_t Quads() const { return out.QuadCount(); }
    Extent Of(size_t firstVertex, size_t count) const {
        Extent e;
        for (size_t i = firstVertex; i < firstVertex + count; ++i) {
            const SpriteVertex& v = out.Vertices[i];
            e.x0 = std::min(e.x0, v.x), e.y0 = std::min(e.y0, v.y);
            e.x1 = std::max(e.x1, v.x), e.y1 = std::max(e.y1, v.y);
        }
        return e;
    }
    Extent All() const {
        Extent e;
        // Goes by the commands because the vertex array also holds clip shapes, which would widen
        // the extent although they are not painted.
        for (const auto& c : out.Commands)
            if (c.Type == DrawCommand::Kind::Quads) {
                Extent k = Of(c.First, c.Count);
                e.x0 = std::min(e.x0, k.x0), e.y0 = std::min(e.y0, k.y0);
                e.x1 = std::max(e.x1, k.x1), e.y1 = std::max(e.y1, k.y1);
            }
        return e;
    }
};

TEST_F(DrawFixture, APlainBoxIsOneQuadInPanelUnits) {
    Element& e = Box(panel.Root(), "e", 10, 20, 100, 50);
    e.Style().BackgroundColor = {1, 0, 0, 1};
    Draw();
    ASSERT_EQ(Quads(), 1u);
    Extent x = All();
    EXPECT_EQ(x.x0, 10);
    EXPECT_EQ(x.y0, 20);
    EXPECT_EQ(x.x1, 110);
    EXPECT_EQ(x.y1, 70);
    EXPECT_EQ(out.Vertices[0].r, 255);
    EXPECT_EQ(out.Vertices[0].a, 255);
}

TEST_F(DrawFixture, WhatIsNotShownEmitsNothing) {
    struct Case {
        const char* name;
        // Takes both elements, since some cases hide the child by changing its parent. The lambdas
        // capture nothing and so convert to plain function pointers.
        void (*hide)(Element& parent, Element& child);
    };
    const Case cases[] = {
        {"hidden", [](Element&, Element& c) { c.SetHidden(true); }},
        {"parent hidden", [](Element& p, Element&) { p.SetHidden(true); }},
        {"opacity 0 on the parent", [](Element& p, Element&) { p.Style().Opacity = 0; }},
        {"scaled to nothing",
         [](Element&, Element& c) {
             c.Style().Scale = {0, 1};
         }},
        {"off the screen", [](Element&, Element& c) { c.Style().TranslateX = 5000; }},
        {"clipped away by the parent",
         [](Element& p, Element& c) {
             p.Style().Overflow = Overflow::Hidden;
             // The child then covers 400 to 500 down, wholly below the parent's 300 units, so the
             // clip leaves nothing of it.
             c.Style().TranslateY = 400;
         }},
    };
    for (const Case& k : cases) {
        panel.Root().Clear();
        Element& parent = Box(panel.Root(), "p", 0, 0, 300, 300);
        Element& child = Box(parent, "c", 0, 0, 100, 100);
        child.Style().BackgroundColor = {1, 1, 1, 1};
        k.hide(parent, child);
        Draw();
        EXPECT_EQ(Quads(), 0u) << k.name;
    }
}

TEST_F(DrawFixture, OpacityMultipliesDownTheTree) {
    Element& parent = Box(panel.Root(), "p", 0, 0, 300, 300);
    Element& child = Box(parent, "c", 0, 0, 100, 100);
    parent.Style().Opacity = 0.5f;
    child.Style().Opacity = 0.5f;
    child.Style().BackgroundColor = {1, 1, 1, 0.8f};
    Draw();
    ASSERT_EQ(Quads(), 1u);
    // 0.5 * 0.5 * 0.8 = 0.2: both opacities and the colour's own alpha multiply. ToByte gives the
    // expected value the same rounding as the vertex.
    EXPECT_EQ(out.Vertices[0].a, ToByte(0.2f));
}

TEST_F(DrawFixture, ClippingWrapsTheChildrenInAPushAndPopOfTheSameShape) {
    Element& parent = Box(panel.Root(), "p", 100, 100, 300, 200);
    parent.Style().Overflow = Overflow::Hidden;
    parent.Style().SetBorderWidth(10);
    Box(parent, "c", 0, 0, 500, 500).Style().BackgroundColor = {1, 1, 1, 1};
    Draw();
    // The parent has a border width but no border colour or background set, so it adds no quads of
    // its own between the clip commands.
    ASSERT_EQ(out.Commands.size(), 3u);
    EXPECT_EQ(out.Commands[0].Type, DrawCommand::Kind::PushClip);
    EXPECT_EQ(out.Commands[1].Type, DrawCommand::Kind::Quads);
    EXPECT_EQ(out.Commands[2].Type, DrawCommand::Kind::PopClip);
    // The pop refers to the very vertices of the push, so the shape is stored once and the two
    // cannot differ.
    EXPECT_EQ(out.Commands[0].First, out.Commands[2].First);
    EXPECT_EQ(out.Commands[0].Count, out.Commands[2].Count);
    // The clip is the inside of the border.
    Extent clip = Of(out.Commands[0].First, out.Commands[0].Count);
    // Ten units of border come off each side: 100 + 10 = 110 at the left and top, 100 + 300 - 10 =
    // 390 at the right, 100 + 200 - 10 = 290 at the bottom.
    EXPECT_EQ(clip.x0, 110);
    EXPECT_EQ(clip.y0, 110);
    EXPECT_EQ(clip.x1, 390);
    EXPECT_EQ(clip.y1, 290);
}

TEST_F(DrawFixture, ARoundedBoxStaysInsideItsBoxAndItsSoftEdge) {
    Element& e = Box(panel.Root(), "e", 100, 100, 200, 100);
    e.Style().BackgroundColor = {1, 1, 1, 1};
    e.Style().SetRadius(40);
    e.Style().SetBorderWidth(4);
    e.Style().SetBorderColor({1, 0, 0, 1});
    Draw();
    EXPECT_GT(Quads(), 8u);
    Extent x = All();
    // One screen pixel in panel units, the room allowed for the soft edge outside the box. With a
    // radius of 40 the curve passes the corner at about 100 + 40 * (1 - 0.707) = 111.7 on both
    // axes, so an opaque vertex below 105 on both would mean a sharp corner.
    float px = 1 / panel.Scale();
    EXPECT_GE(x.x0, 100 - px - 1e-3f);
    EXPECT_LE(x.x1, 300 + px + 1e-3f);
    EXPECT_GE(x.y0, 100 - px - 1e-3f);
    EXPECT_LE(x.y1, 200 + px + 1e-3f);
    // No corner vertex stands at the box's sharp corner.
    for (const auto& v : out.Vertices) EXPECT_FALSE(v.x < 105 && v.y < 105 && v.a == 255);
}

TEST_F(DrawFixture, ImagesStretchCoverAndContain) {
    // A texture twice as wide as high, in a square box.
    auto tex = std::make_shared<Texture>(200, 100);
    struct Case {
        ImageScale scale;
        ImageAlign align;
        Rect quad;    // what is drawn, in panel units
        float u0, u1; // the texture's part across
    };
    const Case cases[] = {
        {ImageScale::Stretch, ImageAlign::Center, {0, 0, 100, 100}, 0, 1},
        {ImageScale::Cover, ImageAlign::Center, {0, 0, 100, 100}, 0.25f, 0.75f},
        {ImageScale::Contain, ImageAlign::Center, {0, 25, 100, 50}, 0, 1},
        {ImageScale::Contain, ImageAlign::Top, {0, 0, 100, 50}, 0, 1},
    };
    // Cover draws the 200 x 100 texture at full size and shows the middle 100 of its 200 across, u
    // from 0.25 to 0.75. Contain halves it to 100 x 50, which leaves 50 units free: 25 above when
    // centred, none above when aligned to the top.
    for (const Case& c : cases) {
        panel.Root().Clear();
        Element& e = Box(panel.Root(), "e", 0, 0, 100, 100);
        e.Style().BackgroundImage = Image::Of(tex);
        e.Style().BackgroundScale = c.scale;
        e.Style().BackgroundAlign = c.align;
        Draw();
        ASSERT_EQ(Quads(), 1u);
        Extent x = All();
        Testing::ExpectNear({x.x0, x.y0, x.x1 - x.x0, x.y1 - x.y0}, c.quad, "quad");
        float u0 = 1, u1 = 0;
        for (const auto& v : out.Vertices) u0 = std::min(u0, v.u), u1 = std::max(u1, v.u);
        EXPECT_NEAR(u0, c.u0, 1e-4);
        EXPECT_NEAR(u1, c.u1, 1e-4);
        EXPECT_EQ(out.Commands[0].Texture, tex);
    }
}

TEST_F(DrawFixture, NineSliceKeepsTheCornersAtTheirScale) {
    auto tex = std::make_shared<Texture>(64, 64);
    auto sprite = Sprite::Whole(tex, {0.5f, 0.5f}, 100, {16, 16, 16, 16});
    Element& e = Box(panel.Root(), "e", 0, 0, 300, 100);
    e.Style().BackgroundImage = Image::Of(sprite);
    e.Style().SliceScale = 0.5f;
    Draw();
    // Three columns by three rows, as each of the four slices is above zero and the box is larger
    // than the scaled corners.
    ASSERT_EQ(Quads(), 9u);
    // The first quad is the top-left corner: 16 texels at half scale.
    Extent corner = Of(0, 4);
    EXPECT_EQ(corner.x1 - corner.x0, 8);
    EXPECT_EQ(corner.y1 - corner.y0, 8);
    // Per-side slices from the style replace the sprite's own.
    e.Style().SliceLeft = 0;
    // With no left and right slices the side columns vanish, and one column of top, middle and
    // bottom remains.
    e.Style().SliceRight = 0;
    Draw();
    EXPECT_EQ(Quads(), 3u);
}

TEST_F(DrawFixture, AMeshIsPaintedAgainOnlyWhenAskedOrResized) {
    Element& e = Box(panel.Root(), "e", 0, 0, 100, 100);
    int paints = 0;
    // Runs during Draw, and the counter shows when. It writes a rectangle as the triangles 0, 1, 2
    // and 0, 2, 3, whose shared edge lets them be joined into one quad.
    e.SetMeshPainter([&](MeshContext& mc) {
        ++paints;
        Rect r = mc.ContentRect();
        auto mesh = mc.Allocate(4, 6);
        mesh.Vertices[0].Position = {r.x, r.y};
        mesh.Vertices[1].Position = {r.x + r.w, r.y};
        mesh.Vertices[2].Position = {r.x + r.w, r.y + r.h};
        mesh.Vertices[3].Position = {r.x, r.y + r.h};
        const std::uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
        std::copy(idx, idx + 6, mesh.Indices.begin());
    });
    Draw();
    Draw();
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(Quads(), 1u) << "two triangles that share an edge are one quad";
    e.MarkDirtyRepaint();
    Draw();
    EXPECT_EQ(paints, 2);
    // A new width changes the ContentRect the painter built its mesh from, so the kept mesh no
    // longer fits and is painted anew without MarkDirtyRepaint.
    e.Style().Width = 50;
    Draw();
    EXPECT_EQ(paints, 3);
    e.Style().TranslateX = 30; // moving is no repaint
    Draw();
    EXPECT_EQ(paints, 3);
    // The kept mesh was painted at x = 0, so the move is applied when it is emitted.
    EXPECT_EQ(All().x0, 30);
}

TEST(MeshContextTest, TrianglesBecomeQuadsThatDrawTheSameTriangles) {
    Element e;
    MeshContext mc(e, 1);
    // A strip of three cells (as a deforming picture makes), a lone triangle, and a triangle
    // with an index past the vertices.
    auto m = mc.Allocate(9, 27);
    // Puts the vertices in pairs, upper then lower: 0 at (0, 0), 1 at (0, 1), 2 at (1, 0), up to 7
    // at (3, 1). Vertex 8 stands apart for the triangles outside the strip.
    for (int i = 0; i < 8; ++i)
        m.Vertices[i].Position = {static_cast<float>(i / 2), static_cast<float>(i % 2)};
    m.Vertices[8].Position = {9, 9};
    // The first six triangles form the three cells, two to a cell. Then come 0, 8, 1 alone, 0, 1,
    // 99 with its bad index, and 6, 7, 8, which shows that a dropped triangle does not stop those
    // after it.
    const std::uint16_t idx[] = {0, 2, 1, 2, 3, 1, 2, 4, 3, 4,  5, 3, 4, 6,
                                 5, 6, 7, 5, 0, 8, 1, 0, 1, 99, 6, 7, 8};
    std::copy(std::begin(idx), std::end(idx), m.Indices.begin());
    // The positions are copied before TakeParts, after which the spans in m may no longer be read.
    std::vector<Vec2> pos;
    for (const auto& mv : m.Vertices) pos.push_back(mv.Position);
    auto parts = mc.TakeParts(); // the spans end here
    ASSERT_EQ(parts.size(), 1u);
    const auto& v = parts[0].vertices;
    ASSERT_EQ(v.size() % 4, 0u);
    EXPECT_EQ(v.size() / 4, 3u + 1 + 1) << "three cells, the lone triangle and the last one";
    // Each quad (a, b, c, d) draws (a, b, c) and (a, c, d): together the input's triangles.
    std::multiset<std::array<int, 3>> drawn;
    // Gives each point one number, such as 31 for (3, 1). This is unique here because the
    // coordinates are whole and below 10.
    auto key = [](float x, float y) { return static_cast<int>(x * 10 + y); };
    auto keyOf = [&](const SpriteVertex& p) { return key(p.x, p.y); };
    auto tri = [](int a, int b, int c) {
        // Sorting the corners makes triangles equal whatever corner they start from and whichever
        // way round they run.
        std::array<int, 3> t{a, b, c};
        std::sort(t.begin(), t.end());
        return t;
    };
    for (size_t q = 0; q < v.size(); q += 4) {
        auto t1 = tri(keyOf(v[q]), keyOf(v[q + 1]), keyOf(v[q + 2]));
        auto t2 = tri(keyOf(v[q]), keyOf(v[q + 2]), keyOf(v[q + 3]));
        drawn.insert(t1);
        // A lone triangle fills its quad by repeating a corner, so its second half has no area and
        // is left out. The keys are sorted, so equal corners are neighbours and two comparisons
        // find them.
        if (t2[0] != t2[1] && t2[1] != t2[2]) drawn.insert(t2);
    }
    std::multiset<std::array<int, 3>> want;
    for (size_t t = 0; t + 2 < std::size(idx); t += 3) {
        // Vertex 8 is the last, so the triangle with index 99 is not expected in the output.
        if (idx[t] > 8 || idx[t + 1] > 8 || idx[t + 2] > 8) continue;
        auto at = [&](int i) { return key(pos[static_cast<size_t>(i)].x, pos[static_cast<size_t>(i)].y); };
        want.insert(tri(at(idx[t]), at(idx[t + 1]), at(idx[t + 2])));
    }
    // Multisets also compare how often a triangle occurs, so one drawn twice fails as surely as
    // one left out.
    EXPECT_EQ(drawn, want);
}

TEST(Painter2DTest, StrokesCoverTheirPathAndRoundCapsReachPastTheEnds) {
    struct Case {
        LineCap cap;
        float reach; // how far past the end the stroke goes, at most
    };
    for (Case c : {Case{LineCap::Butt, 0.01f}, Case{LineCap::Round, 5.01f}}) {
        Painter2D p;
        p.SetPixel(1);
        p.LineWidth = 10;
        p.LineCap = c.cap;
        p.StrokeColor = {1, 0, 0, 1};
        p.BeginPath();
        p.MoveTo({0, 0});
        p.LineTo({100, 0});
        p.Stroke();
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        // Vertices with zero alpha are the outer rim of the soft edge; counting them would make
        // the stroke look wider than its core.
        for (const auto& v : p.Quads())
            if (v.a > 0)
                x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y),
                y1 = std::max(y1, v.y);
        // A butt cap should begin at about 0. A round cap reaches half the width, 5, less the half
        // pixel where it fades, so the expected value is -5.01 + 0.5 = -4.51.
        EXPECT_NEAR(x0, -c.reach + (c.cap == LineCap::Round ? 0.5f : 0.01f), 0.6f);
        EXPECT_LE(x1, 100 + c.reach);
        // Half a pixel of the width of 10 goes to the fade on each side, which leaves 9.
        EXPECT_NEAR(y1 - y0, 9, 0.01f) << "the solid core; the soft pixel fades out around it";
    }
    // A cubic curve runs from its start to its end through the middle its controls give.
    Painter2D p;
    p.SetPixel(1);
    p.LineWidth = 2;
    p.BeginPath();
    p.MoveTo({-40, 26});
    p.BezierCurveTo({320, 90}, {680, 90}, {1040, 26});
    p.Stroke();
    // Y grows downwards, so the lowest point is the largest y. Counting opaque vertices alone
    // leaves out the fade: half the width is 1, less half a pixel, hence the 0.5 added to 74
    // below.
    float lowest = -1e9f;
    for (const auto& v : p.Quads())
        if (v.a == 255) lowest = std::max(lowest, v.y);
    // The rope's sag: 26 + 192 s (1 - s) at s = 0.5 is 74, plus half the width.
    EXPECT_NEAR(lowest, 74 + 0.5f, 0.3f);
}

TEST_F(DrawFixture, TextDrawsGlyphsAndItsOutlineAndShadowBeneath) {
    auto& label = panel.Root().Add(Make<Label>("Hi"));
    label.Style().Position = Position::Absolute;
    label.Style().FontSize = 40;
    Draw();
    if (!panel.Text()->HasStockFont()) GTEST_SKIP() << "no stock font";
    size_t plain = Quads();
    EXPECT_EQ(plain, 2u);
    label.Style().OutlineWidth = 2;
    label.Style().OutlineColor = Color{0, 0, 0, 1};
    Draw();
    // The outline adds one quad per glyph, 2 + 2 = 4, and the shadow below adds another two to
    // make 6.
    EXPECT_EQ(Quads(), 2 * plain);
    label.Style().TextShadow = TextShadow{{0, 3}, 2, {0, 0, 0, 0.5f}};
    Draw();
    EXPECT_EQ(Quads(), 3 * plain);
    // Shadow first, then outline, then the glyphs, all from the text atlas.
    EXPECT_EQ(out.Vertices[0].a, ToByte(0.5f));
    EXPECT_EQ(out.Vertices.back().r, 255);
    // Shadow, outline and glyphs share a texture and follow each other, so nothing splits them
    // into separate commands.
    EXPECT_EQ(out.Commands.size(), 1u) << "one atlas page, one run";
    label.SetText("<u>Hi</u>");
    Draw();
    // The tags are markup and draw no glyphs. The line adds one quad in total, without an outline
    // or shadow copy: 3 * 2 + 1 = 7.
    EXPECT_EQ(Quads(), 3 * plain + 1) << "the underline";
}

TEST_F(DrawFixture, TextScaledFarUpStillDrawsAtItsShownSize) {
    // A count-down digit of 300 units, stamped in at four and a half times its size.
    auto& label = panel.Root().Add(Make<Label>("3"));
    label.Style().Position = Position::Absolute;
    label.Style().FontSize = 300;
    label.Style().OutlineWidth = 3;
    label.Style().OutlineColor = Color{0, 0, 0, 1};
    label.Style().SetScale(4.5f);
    Draw();
    if (!panel.Text()->HasStockFont()) GTEST_SKIP() << "no stock font";
    // Even at 300 * 4.5 = 1350 units the digit stays one quad per layer; it is neither dropped for
    // its size nor cut into pieces.
    ASSERT_EQ(Quads(), 2u) << "outline and glyph";
    // The glyph quad (the last) is about as tall as a digit at 1350 units to the em.
    Extent glyph = Of(out.Vertices.size() - 4, 4);
    // The bounds come to 810 and 1080 units. A glyph left at its unscaled size of 300 would fall
    // far below them.
    EXPECT_GT(glyph.y1 - glyph.y0, 0.6f * 1350);
    EXPECT_LT(glyph.y1 - glyph.y0, 0.8f * 1350);
}

} // namespace
} // namespace Quildor::Engine::Ui
