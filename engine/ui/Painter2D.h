#pragma once
#include <cstdint>
#include <vector>

#include "engine/gfx/Color.h"
#include "engine/gfx/SpriteMesh.h"
#include "engine/gfx/Vec2.h"

namespace Quildor::Engine::Ui {

enum class LineCap : std::uint8_t { Butt, Round };

// Vector strokes in an element's own coordinates: build a path of lines and cubic curves, then
// Stroke it with the current width, colour and caps. Edges are smoothed over one device pixel.
class Painter2D {
public:
    float LineWidth = 1;
    Color StrokeColor = Color::White();
    Ui::LineCap LineCap = Ui::LineCap::Butt;

    void BeginPath();
    void MoveTo(Vec2 p);
    void LineTo(Vec2 p);
    void BezierCurveTo(Vec2 control1, Vec2 control2, Vec2 end);
    void Stroke();

    // The stroked geometry so far, as quads of plain colour (the toolkit's part).
    const std::vector<SpriteVertex>& Quads() const { return quads; }
    std::vector<SpriteVertex> TakeQuads() { return std::move(quads); }
    // Local units per device pixel, for the smoothing and curve subdivision.
    void SetPixel(float localUnitsPerPixel) { pixel = localUnitsPerPixel; }

private:
    void StrokePolyline(const std::vector<Vec2>& points);
    void Cap(Vec2 centre, Vec2 outward, float core, Color c);
    std::vector<std::vector<Vec2>> paths;
    std::vector<SpriteVertex> quads;
    float pixel = 1;
};

} // namespace Quildor::Engine::Ui
