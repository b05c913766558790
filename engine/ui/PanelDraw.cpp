// Drawing the panel: the tree in order into a stream of quads and clips, then the renderer.
#include <algorithm>

#include "engine/gfx/Material.h"
#include "engine/ui/DrawContext.h"
#include "engine/ui/FreeTypeText.h"
#include "engine/ui/MeshContext.h"
#include "engine/ui/Panel.h"

namespace Quildor::Engine::Ui {
namespace {

// The axis-aligned box around a w by h rectangle placed by m. All four corners are mapped because
// a rotation can make any of them the outermost: a 10 by 20 box given a quarter turn comes out 20
// by 10.
Rect Bounds(const Affine2& m, float w, float h) {
    Vec2 p[4] = {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({w, h}), m.Apply({0, h})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The comparisons are strict, so rectangles that only share an edge do not overlap and an element
// just touching the visible area is skipped.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Disjoint rectangles give a size of zero, not a negative one: spans 0 to 10 and 20 to 30 give x0
// = 20, x1 = 10 and width 0, which DrawElement takes as nothing left to show.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

} // namespace

void Panel::Emit(DrawStream& out) {
    out.Clear();
    // The visible area starts as the whole page for each pass; DrawElement narrows it at clipping
    // elements and puts it back on the way out.
    visible = {0, 0, Width, pageH};
    DrawElement(*root, Affine2::Identity(), 1, out);
}

void Panel::DrawElement(Element& e, const Affine2& parent, float opacity, DrawStream& out) {
    if (e.style.Display == Display::None || !e.laidOut) return;
    float alpha = opacity * std::clamp(e.style.Opacity, 0.0f, 1.0f);
    // Opacity multiplies down the tree, so 0.5 inside 0.5 draws at 0.25, and an element this faint
    // takes its whole branch with it.
    if (alpha <= 0.001f) return;
    Affine2 world = parent * e.LocalTransform();
    if (world.Determinant() == 0) return;
    DrawContext ctx(out, text.get(), world, alpha, scale, time);
    Rect bounds = Bounds(world, e.box.w, e.box.h);
    // What lies outside the screen, or outside every clip around it, is not drawn (its children
    // may still show: they are not kept inside their parent unless it clips).
    if (Overlaps(bounds, visible)) {
        PaintBox(ctx, e);
        e.DrawContent(ctx);
        if (e.meshPainter) {
            Vec2 size{e.box.w, e.box.h};
            // The painted mesh is kept between frames, and the painter runs again only on request
            // or when the box has changed size.
            if (e.repaint || !(e.paintedSize == size)) {
                MeshContext mc(e, ctx.Pixel());
                auto painter = e.meshPainter; // the painter may replace itself
                painter(mc);
                e.mesh.clear();
                for (auto& part : mc.TakeParts())
                    e.mesh.push_back({std::move(part.texture), std::move(part.vertices)});
                e.repaint = false;
                e.paintedSize = size;
            }
            ctx.Parts(e.mesh);
        }
    }
    bool clip = e.style.Overflow == Overflow::Hidden;
    Rect saved = visible;
    std::uint32_t clipFirst = 0, clipCount = 0;
    if (clip) {
        Rect inner = e.PaddingRect();
        // Bounds measures from the origin, so a translation to the padding box's corner is put in
        // front of it.
        visible = Intersect(visible, Bounds(world * Affine2{1, 0, 0, 1, inner.x, inner.y}, inner.w, inner.h));
        // Leaving here is possible because no clip has been pushed yet; visible must still be
        // restored for the siblings.
        if (visible.w <= 0 || visible.h <= 0) {
            visible = saved;
            return;
        }
        std::vector<SpriteVertex> shape = ClipShape(ctx, e);
        clipFirst = out.PushClip(shape.data(), shape.size());
        clipCount = static_cast<std::uint32_t>(shape.size());
    }
    for (size_t i = 0; i < e.children.size(); ++i) DrawElement(*e.children[i], world, alpha, out);
    // Drawn after the children but before the clip is popped, so an overlay such as a scroll bar
    // lies on top of them and is still cut to the inner box.
    e.DrawOverChildren(ctx);
    if (clip) out.PopClip(clipFirst, clipCount);
    visible = saved;
}

void Panel::Draw(GlRenderer& renderer) {
    Emit(stream);
    // Panel units (y down, 1080 across) to the device's clip space.
    Affine2 projection{2.0f / Width, 0, 0, -2.0f / pageH, -1, 1};
    renderer.Begin(projection, screenW, screenH, std::nullopt);
    const Material& material = *Material::Default();
    for (const DrawCommand& c : stream.Commands) {
        // Commands hold indices into the shared vertex list, turned into pointers only now that
        // Emit has finished adding to it.
        const SpriteVertex* v = stream.Vertices.data() + c.First;
        switch (c.Type) {
            case DrawCommand::Kind::Quads:
                renderer.Submit(c.Texture, material, v, c.Count);
                break;
            case DrawCommand::Kind::PushClip:
                renderer.PushClip(v, c.Count);
                break;
            case DrawCommand::Kind::PopClip:
                renderer.PopClip(v, c.Count);
                break;
        }
    }
    renderer.End();
}

} // namespace Quildor::Engine::Ui
