/*
 * Turns two constant tables into one registry of 64-pixel pictures. The first call to Registry
 * runs Make, which sends each table row through Picture to Paint: a still once at growth 1, a
 * flipbook once per frame at growths spread evenly from 0 to 1. Paint mixes the row's shape,
 * colour and count, so a change to one shape's drawing alters every row that uses it. After that
 * first call the registry is only read, through a const reference.
 */
#pragma once
// A stand-in for the authored effect art, painted in code: every effect sprite name the recipes
// use gets its own shape and colour, and every flipbook name a few frames, so that tests and the
// gallery can tell at a glance (or by name) which layer of a recipe is which. The game ships no
// effect art; this registry is for tests and the gallery only.
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/Color.h"
#include "engine/gfx/Sprite.h"
#include "render/FlipbookArt.h"
#include "render/Painter.h"
#include "render/UnitRegistry.h"

namespace Quildor::Tools {

class FxFixture {
public:
    enum class Shape { Star, Ring, Blob, Streak, Crescent, Claws, Bolt, Cracks, Shard, Leaf, Swirl, Drop };

    struct SpriteSpec {
        std::string_view name;
        Shape shape;
        int rgb;
        // The count also adds to a ring's width, sets the dots on a blob, pulls in a shard's
        // corner and shifts a drop's tip. Streak, Crescent, Bolt, Leaf and Swirl ignore it.
        int points; // star points, claw count, crack count
    };

    struct BookSpec {
        std::string_view name;
        Shape shape;
        int rgb;
        // Must be at least 2, because Make divides by frames - 1 to get the growth.
        int frames;
        float fps;
        bool loop;
        bool additive;
        bool ground;
    };

    // The array size has to match the rows: too many do not compile, and too few leave
    // value-initialised specs, nameless stars that Make would still paint.
    static constexpr std::array<SpriteSpec, 27> Sprites{{
        {"impact-star", Shape::Star, 0xFFE860, 5},     {"hanabi-burst", Shape::Star, 0xFF9A30, 8},
        {"sparks", Shape::Star, 0xFFF8C0, 6},          {"ice-burst", Shape::Star, 0x80E8FF, 6},
        {"lightning-burst", Shape::Star, 0xC8A0FF, 4}, {"explosion", Shape::Star, 0xFF5A28, 11},
        {"foxfire-burst", Shape::Star, 0xFF70C0, 7},   {"shock-ring", Shape::Ring, 0xF0E8D0, 0},
        {"drum-wave", Shape::Ring, 0xFFB040, 1},       {"spawn-ring", Shape::Ring, 0x70C8FF, 2},
        {"water-splash", Shape::Ring, 0x4090FF, 3},    {"smoke-puff", Shape::Blob, 0x9890A0, 0},
        {"dust-burst", Shape::Blob, 0xC8A878, 1},      {"hitodama", Shape::Blob, 0xA0E0FF, 2},
        {"embers", Shape::Blob, 0xFF7020, 3},          {"firework-shell", Shape::Blob, 0xB02020, 4},
        {"droplets", Shape::Drop, 0x3C8CFF, 0},        {"flame-tongue", Shape::Drop, 0xFF8C20, 1},
        {"wind-gust", Shape::Streak, 0xB0FFC8, 0},     {"slash-arc", Shape::Crescent, 0xFFFFFF, 0},
        {"claw-marks", Shape::Claws, 0xFF60A0, 3},     {"lightning-bolt", Shape::Bolt, 0xFFF040, 0},
        {"ground-crack", Shape::Cracks, 0x503418, 5},  {"bone-shards", Shape::Shard, 0xF0E8D0, 0},
        {"ice-shard", Shape::Shard, 0x90F0FF, 1},      {"feathers", Shape::Leaf, 0x404060, 0},
        {"whirlwind", Shape::Swirl, 0x90E0B0, 0},
    }};

    // The three flags are loop, additive and ground, in that order. Six frames at 16 a second last
    // 0.375 seconds.
    static constexpr std::array<BookSpec, 11> FlipBooks{{
        {"hit-blunt", Shape::Star, 0xFFF0A0, 6, 16, false, false, false},
        {"hit-fire", Shape::Star, 0xFF7030, 6, 16, false, true, false},
        {"hit-spirit", Shape::Star, 0x90A0FF, 6, 16, false, true, false},
        {"hit-wind", Shape::Swirl, 0xA0FFD0, 6, 16, false, false, false},
        {"hit-slash", Shape::Crescent, 0xFFD0F0, 5, 16, false, false, false},
        {"hit-foxfire", Shape::Star, 0xFF60D0, 6, 16, false, true, false},
        {"hit-water", Shape::Ring, 0x50A0FF, 6, 16, false, false, false},
        {"hit-ice", Shape::Star, 0xB0F4FF, 6, 16, false, false, false},
        {"dust-ring", Shape::Ring, 0xD8C098, 6, 12, false, false, true},
        {"smoke-warm", Shape::Blob, 0xA08878, 8, 12, true, false, false},
        {"lantern-sparks", Shape::Star, 0xFFC040, 6, 16, false, true, false},
    }};

    // The registry, painted on first use and kept for the process.
    static const Art::UnitRegistry& Registry() {
        // A function-local static is initialised once, even if several threads make the first call
        // together.
        static const Art::UnitRegistry registry = Make();
        return registry;
    }

private:
    // Also passed as the pixels per unit, so a picture is one unit wide. Several shapes use
    // literal coordinates up to 62, so changing this alone would leave them off centre.
    static constexpr int Px = 64;

    static Engine::Color Rgb(int rgb, float a = 1) {
        // Takes 0xRRGGBB: 0xFF9A30 gives 255, 154 and 48, so about 1, 0.6 and 0.19.
        return {static_cast<float>((rgb >> 16) & 255) / 255.0f, static_cast<float>((rgb >> 8) & 255) / 255.0f,
                static_cast<float>(rgb & 255) / 255.0f, a};
    }

    static Engine::Color Darker(Engine::Color c) { return {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a}; }

    // One picture of a shape at growth g (0..1: the first to the last frame of a flipbook; 1 for
    // a still sprite).
    static void Paint(Arena::Painter& p, Shape shape, Engine::Color c, int n, float g) {
        const float m = Px / 2.0f;
        const Engine::Color edge = Darker(c);
        switch (shape) {
            case Shape::Star: {
                // Below 3 points there is no star, so it falls back to 5. Flipbook frames pass k +
                // 3, so a six-frame star goes from 3 to 8 points.
                const int points = n < 3 ? 5 : n;
                // The outer radius grows from 14 to 30, which stays inside the half width of 32.
                const float outer = 14 + 16 * g, inner = outer * 0.42f;
                std::vector<Engine::Vec2> pts;
                // Outer and inner corners alternate, so 5 points make 10 corners 36 degrees apart.
                // The growth term also turns the star a little from frame to frame.
                for (int i = 0; i < points * 2; ++i) {
                    const float a =
                        static_cast<float>(i) * 3.1415927f / static_cast<float>(points) + 0.3f * g;
                    const float r = i % 2 == 0 ? outer : inner;
                    pts.push_back({m + std::cos(a) * r, m + std::sin(a) * r});
                }
                // The glow goes first so that the solid star covers its middle.
                p.Glow(m, m, outer, {c.r, c.g, c.b, 0.45f}, 1.5f);
                p.Poly(c, pts);
                p.Circle(m, m, inner * 0.5f, {1, 1, 1, 0.9f});
                break;
            }
            case Shape::Ring: {
                // In a six-frame book the radius goes from 12 to 29 and the width from 6 to 11.
                // The dark inner rim starts at 12 - 6 - 2 = 4, so its radius stays positive.
                const float r = 12 + 17 * g, w = 3 + static_cast<float>(n);
                p.Ring(m, m, r - w, r, c);
                p.Ring(m, m, r - w - 2, r - w, {edge.r, edge.g, edge.b, 0.6f});
                break;
            }
            case Shape::Blob: {
                const float r = 10 + 12 * g;
                p.Glow(m, m, r + 8, {c.r, c.g, c.b, 0.5f}, 1.2f);
                p.Circle(m - r * 0.35f, m - 2, r * 0.75f, c);
                p.Circle(m + r * 0.35f, m - 1, r * 0.7f, c);
                p.Circle(m, m + r * 0.3f, r * 0.8f, c);
                // Dots run three to a row, 8 apart, with rows 6 apart: the fourth starts a new row
                // at (24, 34).
                for (int i = 0; i < n; ++i)
                    p.Circle(m - 8 + 8 * static_cast<float>(i % 3), m - 4 + 6 * static_cast<float>(i / 3), 2,
                             edge);
                break;
            }
            case Shape::Streak:
                p.Ellipse(m, m, 30, 6, {c.r, c.g, c.b, 0.55f});
                p.Ellipse(m + 6, m, 20, 2.5f, c);
                break;
            case Shape::Crescent: {
                // The upper arc of a ring, thick in the middle and pointed at both ends.
                const float r = 20 + 8 * g;
                std::vector<Engine::Vec2> pts;
                for (int i = 0; i <= 16; ++i) {
                    // The angles run from 0.35 to 2.79 radians, even on both sides of straight up.
                    const float a = 0.35f + 2.44f * static_cast<float>(i) / 16;
                    pts.push_back({m + std::cos(a) * r, m - 8 + std::sin(a) * r});
                }
                // Walks back along a smaller, lower arc so the outline closes without crossing
                // itself. The middle is 8 pixels thick.
                for (int i = 16; i >= 0; --i) {
                    const float a = 0.35f + 2.44f * static_cast<float>(i) / 16;
                    pts.push_back({m + std::cos(a) * (r - 2), m - 14 + std::sin(a) * (r - 2)});
                }
                p.Poly(c, pts);
                break;
            }
            case Shape::Claws:
                for (int i = 0; i < n; ++i) {
                    // Three claws stand at 18, 32 and 46, centred on the picture; a fourth would
                    // lean past the right edge.
                    const float x = 18 + 14 * static_cast<float>(i);
                    p.Line({x - 6, 10}, {x + 6, 54}, 4, c);
                }
                break;
            case Shape::Bolt:
                p.Line({40, 62}, {24, 38}, 5, c);
                p.Line({24, 38}, {40, 30}, 5, c);
                p.Line({40, 30}, {22, 2}, 5, c);
                break;
            case Shape::Cracks:
                for (int i = 0; i < n; ++i) {
                    // Spreads the cracks evenly, 72 degrees apart for five. With a count of 0 just
                    // the centre dot is drawn.
                    const float a = static_cast<float>(i) / static_cast<float>(n) * 6.2831855f + 0.4f;
                    p.Line({m, m}, {m + std::cos(a) * 29, m + std::sin(a) * 29}, 3, c);
                }
                p.Circle(m, m, 5, c);
                break;
            case Shape::Shard:
                p.Poly(c, {{m, 58}, {m + 14 - 6 * static_cast<float>(n), 8}, {m - 14, 14}});
                // Drawn after the body, to shade its left side.
                p.Poly(edge, {{m, 58}, {m - 14, 14}, {m - 8, 20}});
                break;
            case Shape::Leaf:
                p.Ellipse(m, m, 10, 28, c);
                p.Line({m, 4}, {m, 60}, 2, edge);
                break;
            case Shape::Swirl: {
                // Shrinks from 26 to 20 as growth rises, unlike the star, ring and blob. The
                // smaller rings sit off centre to suggest a spiral.
                const float r = 26 - 6 * g;
                p.Ring(m, m, r - 4, r, c);
                p.Ring(m + 4, m + 2, r * 0.6f - 3, r * 0.6f, c);
                p.Ring(m + 7, m + 3, r * 0.28f - 2, r * 0.28f, c);
                break;
            }
            case Shape::Drop:
                p.Circle(m, m - 8, 14, c);
                p.Poly(c, {{m - 13, m - 4}, {m + 13, m - 4}, {m + 3 * static_cast<float>(n), 60}});
                p.Circle(m - 4, m - 10, 4, {1, 1, 1, 0.7f});
                break;
        }
    }

    static Engine::SpritePtr Picture(std::string_view name, Shape shape, int rgb, int n, float g) {
        Arena::Painter p(Px, Px);
        Paint(p, shape, Rgb(rgb), n, g);
        // The name is copied into a string because for flipbook frames the view points into a
        // temporary of the caller.
        return p.Sprite(Px, {0.5f, 0.5f}, Engine::FilterMode::Bilinear, std::string(name));
    }

    static Art::UnitRegistry Make() {
        Art::UnitRegistry r;
        for (const SpriteSpec& s : Sprites) r.effects.push_back(Picture(s.name, s.shape, s.rgb, s.points, 1));
        for (const BookSpec& b : FlipBooks) {
            Art::FlipbookArt f;
            f.name = b.name;
            for (int k = 0; k < b.frames; ++k) {
                // Six frames get 0, 0.2 and so on up to 1; without the casts, integer division
                // would give 0 for all but the last.
                const float g = static_cast<float>(k) / static_cast<float>(b.frames - 1);
                // Frames are named after their book and index, from hit-blunt-0 to hit-blunt-5, so
                // each can be told apart by name.
                f.frames.push_back(
                    Picture(std::string(b.name) + "-" + std::to_string(k), b.shape, b.rgb, k + 3, g));
            }
            f.fps = b.fps;
            f.loop = b.loop;
            f.additive = b.additive;
            f.ground = b.ground;
            r.flipbooks.push_back(std::move(f));
        }
        return r;
    }
};

} // namespace Quildor::Tools
