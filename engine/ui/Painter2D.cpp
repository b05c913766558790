/*
 * Turns paths of lines and curves into coloured quads with soft edges. The path calls only gather
 * points, with curves cut into straight pieces at once; Stroke then reads the current width,
 * colour and cap and appends quads for each path. Quads pile up until they are taken, while the
 * path stays until BeginPath, so a second Stroke draws it again. The pixel size matters when a
 * curve is added as well as when it is stroked.
 */
#include "engine/ui/Painter2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Quildor::Engine::Ui {
namespace {

SpriteVertex V(Vec2 p, Color c) {
    return {p.x, p.y, 0, 0, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Vec2 Perp(Vec2 d) {
    return {-d.y, d.x};
}

} // namespace

void Painter2D::BeginPath() {
    paths.clear();
}

void Painter2D::MoveTo(Vec2 p) {
    paths.push_back({p});
}

void Painter2D::LineTo(Vec2 p) {
    // Without a MoveTo the path starts at p itself; the doubled point is dropped when stroking.
    if (paths.empty()) paths.push_back({p});
    paths.back().push_back(p);
}

void Painter2D::BezierCurveTo(Vec2 c1, Vec2 c2, Vec2 end) {
    if (paths.empty()) paths.push_back({c1});
    Vec2 p0 = paths.back().back();
    // Enough straight pieces that each is a few device pixels long.
    float length = (c1 - p0).Length() + (c2 - c1).Length() + (end - c2).Length();
    // The control polygon is never shorter than the curve: 200 units at a pixel of 0.5 give 200 /
    // 2 = 100 pieces.
    int n = std::clamp(static_cast<int>(length / (4 * pixel)), 8, 128);
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
        Vec2 p = p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + end * (t * t * t);
        paths.back().push_back(p);
    }
}

void Painter2D::Stroke() {
    for (const auto& path : paths) StrokePolyline(path);
}

void Painter2D::StrokePolyline(const std::vector<Vec2>& raw) {
    std::vector<Vec2> p;
    // Points that nearly coincide give no usable direction to normalise, so they are dropped
    // first.
    for (const Vec2& q : raw)
        if (p.empty() || (q - p.back()).Length() > 1e-4f) p.push_back(q);
    if (p.size() < 2 || LineWidth <= 0 || StrokeColor.a <= 0) return;
    // A solid core and a soft edge of one pixel on each side; lines thinner than a pixel fade.
    float half = LineWidth / 2;
    // Width 4 at pixel 1 gives core 1.5 and edge 2.5, so the fade is centred on the line's border
    // at 2.
    float core = std::max(0.0f, half - pixel / 2);
    Color c = StrokeColor;
    if (LineWidth < pixel) c.a *= LineWidth / pixel;
    Color clear{c.r, c.g, c.b, 0};
    size_t n = p.size();
    std::vector<Vec2> offset(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = i > 0 ? Perp((p[i] - p[i - 1]).Normalized()) : Perp((p[1] - p[0]).Normalized());
        Vec2 b = i + 1 < n ? Perp((p[i + 1] - p[i]).Normalized()) : a;
        float dot = a.x * b.x + a.y * b.y;
        // Equal normals give that normal back; a right angle has dot 0 and an offset 1.41 long,
        // which keeps both segments at full width.
        Vec2 m = (a + b) / std::max(1 + dot, 0.25f); // a mitre, limited at sharp turns
        offset[i] = m;
    }
    float edge = core + pixel;
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec2 a = p[i], b = p[i + 1], oa = offset[i], ob = offset[i + 1];
        if (core > 0)
            for (SpriteVertex v :
                 {V(a + oa * core, c), V(b + ob * core, c), V(b - ob * core, c), V(a - oa * core, c)})
                quads.push_back(v);
        for (float side : {1.0f, -1.0f})
            for (SpriteVertex v : {V(a + oa * (side * core), c), V(b + ob * (side * core), c),
                                   V(b + ob * (side * edge), clear), V(a + oa * (side * edge), clear)})
                quads.push_back(v);
    }
    if (LineCap == Ui::LineCap::Round) {
        Cap(p[0], (p[0] - p[1]).Normalized(), core, c);
        Cap(p[n - 1], (p[n - 1] - p[n - 2]).Normalized(), core, c);
    }
}

// A half disc beyond a line's end, bulging in the outward direction.
void Painter2D::Cap(Vec2 centre, Vec2 outward, float core, Color c) {
    Color clear{c.r, c.g, c.b, 0};
    Vec2 side = Perp(outward);
    float edge = core + pixel;
    int segs = std::clamp(static_cast<int>(std::ceil(edge / pixel)), 4, 24);
    const float pi = std::numbers::pi_v<float>;
    // Angle 0 lies on one side of the line, half of pi straight outward and pi on the other side,
    // so the rim meets the stroke's own edges.
    auto at = [&](int i, float r) {
        float a = pi * static_cast<float>(i) / static_cast<float>(segs);
        return centre + side * (std::cos(a) * r) + outward * (std::sin(a) * r);
    };
    for (int i = 0; i < segs; ++i) {
        if (core > 0)
            for (SpriteVertex v :
                 {V(centre, c), V(at(i, core), c), V(at(i + 1, core), c), V(at(i + 1, core), c)})
                quads.push_back(v);
        for (SpriteVertex v :
             {V(at(i, core), c), V(at(i + 1, core), c), V(at(i + 1, edge), clear), V(at(i, edge), clear)})
            quads.push_back(v);
    }
}

} // namespace Quildor::Engine::Ui
