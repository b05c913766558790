/*
 * Paints a small set of unit art in code and writes it out as PNG sheets with JSON descriptions.
 * For each unit the clip table fixes the sheet's size, then every cell is painted clip by clip,
 * direction by direction and frame by frame, while the same loop collects the sprite indices for
 * the unit's JSON. CellPainter shifts cell coordinates into the shared sheet, so the figure
 * painters work as if each picture stood alone. The effect strip comes after the units and the
 * registry last, so a failed step returns before the registry is written and leaves earlier files
 * in place.
 */
#include "tools/unitfixture/UnitFixture.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/gfx/PngFile.h"
#include "render/ClipArt.h"
#include "render/Painter.h"

namespace Quildor::Tools {
namespace {

using Arena::Painter;
using Engine::Color;
using Engine::Failure;
using Engine::Result;
using Engine::Vec2;
using Json = nlohmann::ordered_json;

constexpr float Pi = std::numbers::pi_v<float>;
constexpr int Directions = Art::ClipArt::Directions;

enum class Move { Walk, Attack, Idle, Hover };

// One row of the clip table, copied into the unit's JSON. `frames` counts the pictures of one
// direction, not of the whole clip, and `hitFrame` is -1 for the clips other than attacks.
struct ClipSpec {
    const char* name;
    Move move;
    int frames;
    float duration;
    bool loop;
    int hitFrame;
};

// The order of the clips is the order of their rows on the sheet: a walker's walk rows come first,
// then attack, then idle. Adding or reordering clips therefore moves the sprite indices of those
// after them.
std::vector<ClipSpec> ClipsOf(UnitFixture::Kind kind) {
    switch (kind) {
        case UnitFixture::Kind::Walker:
            return {{"walk", Move::Walk, 6, 0.6f, true, -1},
                    {"attack", Move::Attack, 6, 0.8f, false, 3},
                    {"idle", Move::Idle, 4, 1.0f, true, -1}};
        case UnitFixture::Kind::Flier:
            return {{"hover", Move::Hover, 4, 0.4f, true, -1}, {"attack", Move::Attack, 4, 0.6f, false, 2}};
        case UnitFixture::Kind::Building:
            return {{"attack", Move::Attack, 6, 1.2f, false, 2}};
    }
    // Reached only by a value outside the enum, since each named kind returns above.
    return {};
}

// Unpacks 0xRRGGBB into channels of 0..1 with full alpha: 0xC8483C gives 200/255, 72/255 and
// 60/255, about 0.78, 0.28 and 0.24.
Color Rgb(int rgb, float k = 1) {
    return {static_cast<float>((rgb >> 16) & 255) / 255 * k, static_cast<float>((rgb >> 8) & 255) / 255 * k,
            static_cast<float>(rgb & 255) / 255 * k, 1};
}

// Moves each channel the share t of its way to white and keeps alpha: 0.2 with t = 0.35 becomes
// 0.2 + 0.8 * 0.35 = 0.48. With t in 0..1 a channel cannot leave 0..1.
Color Lighter(Color c, float t) {
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

const Color Outline{0.12f, 0.09f, 0.1f, 1};
const Color EyeWhite{0.97f, 0.95f, 0.9f, 1};

// One frame of one unit in one stored direction, drawn into the cell whose bottom-left corner is
// (ox, oy) of the sheet. Direction 0 faces the viewer, 2 faces right, 4 faces away; the feet stand
// near the bottom of the cell, on the sprite's pivot.
class CellPainter {
public:
    CellPainter(Painter& p, float ox, float oy, int direction) : p(p), ox(ox), oy(oy), direction(direction) {}

    // The drawing calls only add the cell's corner and do not clip, so coordinates are meant for
    // 0..64 in both axes, with y growing upward.
    void Circle(float x, float y, float r, Color c) { p.Circle(ox + x, oy + y, r, c); }
    void Ellipse(float x, float y, float rx, float ry, Color c) { p.Ellipse(ox + x, oy + y, rx, ry, c); }
    void Rect(float x0, float y0, float x1, float y1, Color c) {
        p.Rect(ox + x0, oy + y0, ox + x1, oy + y1, c);
    }
    void Line(Vec2 a, Vec2 b, float width, Color c) {
        p.Line({ox + a.x, oy + a.y}, {ox + b.x, oy + b.y}, width, c);
    }
    void Poly(Color c, std::initializer_list<Vec2> pts) {
        std::vector<Vec2> moved;
        for (Vec2 v : pts) moved.push_back({ox + v.x, oy + v.y});
        p.Poly(c, moved);
    }

    // How far the face turns toward the right: 0 facing the viewer or away, 1 in profile.
    float Turn() const { return direction == 2 ? 1.0f : (direction == 1 || direction == 3) ? 0.5f : 0.0f; }

    // Eyes on a head centred at (x, y) of radius r: two facing the viewer, one in profile, none
    // seen from behind.
    void Eyes(float x, float y, float r) {
        // From behind, a dark upright bar on the back of the head takes the place of the eyes.
        if (direction == 4) {
            Rect(x - r * 0.15f, y - r * 0.7f, x + r * 0.15f, y + r * 0.5f, Outline);
            return;
        }
        // Turning slides the eyes right by up to 0.55 of the head's radius. In direction 1 a head
        // of radius 9.3 shifts them by about 2.6, so they sit at roughly -1 and +6 from its
        // centre.
        const float shift = Turn() * r * 0.55f, lift = direction == 3 ? r * 0.2f : 0.0f;
        const float eye = r * 0.26f;
        auto one = [&](float ex) {
            Circle(ex, y + lift, eye, EyeWhite);
            // The pupil moves 0.4 of the eye's radius at most and is 0.55 of it wide, together
            // 0.95, so it stays within the white.
            Circle(ex + Turn() * eye * 0.4f, y + lift, eye * 0.55f, Outline);
        };
        if (direction == 2) {
            one(x + shift);
        } else if (direction == 3) {
            // Turned partly away, only one eye shows, pushed further to the edge of the head and
            // lifted.
            one(x + shift + r * 0.15f);
        } else {
            one(x - r * 0.38f + shift);
            one(x + r * 0.38f + shift);
        }
    }

    // Borrowed: the cells of one unit share this sheet, which must outlive the CellPainter.
    Painter& p;
    float ox, oy;
    int direction;
};

// Phase 0..1 of a frame through its clip, taken at the middle of the frame.
float Phase(int frame, int frames) {
    // The half frame keeps samples off both ends, so a loop does not show the same pose twice at
    // its seam. Six frames give 1/12, 3/12 and so on to 11/12. `frames` must not be zero.
    return (static_cast<float>(frame) + 0.5f) / static_cast<float>(frames);
}

// Later shapes cover earlier ones, so the order of the calls is the layering: legs, body, head,
// then the arm on top.
void PaintWalker(CellPainter& c, Color body, std::string_view id, Move move, int frame, int frames) {
    const float ph = Phase(frame, frames);
    // The absolute value gives two rises per walk cycle, one for each step: six frames bob by 1,
    // 2, 1, 1, 2, 1 pixels. Idle keeps the sign and sways once, above and below rest.
    const float bob = move == Move::Walk   ? 2 * std::abs(std::sin(ph * 2 * Pi))
                      : move == Move::Idle ? 1.2f * std::sin(ph * 2 * Pi)
                                           : 0.0f;
    const float stride = move == Move::Walk ? 5 * std::sin(ph * 2 * Pi) : 0.0f;
    const Color skin = Lighter(body, 0.35f);
    // Legs: in profile they swing forward and back, seen from the front they lift in turn.
    const float side = c.Turn();
    // `side` blends the two motions, and the other leg takes the opposite stride. In profile,
    // frame 1 (stride 5) brings both legs to x 29 and frame 4 (stride -5) spreads them to 19 and
    // 39. From the front, x stays put and the foot of one leg at a time rises by up to 2.5.
    c.Rect(24 + stride * side, 6 + std::max(0.0f, stride) * (1 - side) * 0.5f, 30 + stride * side, 18,
           Rgb(0x2A2226));
    c.Rect(34 - stride * side, 6 + std::max(0.0f, -stride) * (1 - side) * 0.5f, 40 - stride * side, 18,
           Rgb(0x2A2226));
    // Body and head.
    c.Ellipse(32, 26 + bob, 15, 14, Outline);
    c.Ellipse(32, 26 + bob, 13.5f, 12.5f, body);
    c.Ellipse(32 + side * 3, 23 + bob, 8, 6, Lighter(body, 0.2f));
    const float hx = 32 + side * 2, hy = 44 + bob;
    // Each walker wears its own mark on the head.
    if (id == "oni") {
        // Horns, like the ears below, are drawn before the head so that the head's circle covers
        // their inner ends. An id without a branch here just gets a plain head.
        c.Poly(Rgb(0xF0E0B0), {{hx - 8, hy + 5}, {hx - 4, hy + 7}, {hx - 9, hy + 15}});
        c.Poly(Rgb(0xF0E0B0), {{hx + 8, hy + 5}, {hx + 4, hy + 7}, {hx + 9, hy + 15}});
    } else if (id == "tanuki") {
        c.Circle(hx - 7, hy + 7, 4, Outline);
        c.Circle(hx + 7, hy + 7, 4, Outline);
    }
    c.Circle(hx, hy, 10.5f, Outline);
    c.Circle(hx, hy, 9.3f, skin);
    // Drawn after the head, unlike the other marks, so that it lies on top.
    if (id == "kappa") c.Ellipse(hx, hy + 8, 7, 2.5f, Rgb(0xD8E8E0));
    c.Eyes(hx, hy + 1, 9.3f);
    // The arm with its club: hanging while walking, swung from overhead to the front in the
    // attack. Seen from behind the club is on the left of the picture.
    const float shoulderX = c.direction == 4 ? 20.0f : 44.0f - side * 2, shoulderY = 33 + bob;
    float angle = -1.9f + 0.35f * std::sin(ph * 2 * Pi); // radians from +x, pointing down
    if (move == Move::Attack) {
        // Unlike Phase, this runs from exactly 0 to 1, so the first frame is fully raised and the
        // last fully swung; the max avoids dividing by zero in a one-frame clip. Squaring t makes
        // the swing speed up: over six frames the angle goes from 1.9 through 0.96 at frame 3 to
        // -0.7.
        const float t = static_cast<float>(frame) / static_cast<float>(std::max(1, frames - 1));
        angle = 1.9f - 2.6f * t * t;
    }
    const Vec2 s{shoulderX, shoulderY};
    // Hand and tip lie on one ray from the shoulder, 9 and 19 pixels out, so arm and club always
    // form a straight line.
    const Vec2 hand = s + Vec2{std::cos(angle), std::sin(angle)} * 9;
    const Vec2 tip = s + Vec2{std::cos(angle), std::sin(angle)} * 19;
    c.Line(s, hand, 5, skin);
    c.Line(hand, tip, 4, Rgb(0x5A3A22));
    c.Circle(tip.x, tip.y, 3.2f, Rgb(0x3A2616));
}

void PaintFlier(CellPainter& c, Color body, Move move, int frame, int frames) {
    const float ph = Phase(frame, frames);
    const float flap = std::sin(ph * 2 * Pi);
    // Half a sine wave, so the lunge goes out and returns within the clip: four frames give about
    // 1.5, 3.7, 3.7 and 1.5 pixels. The body's share is scaled by `side`, so facing the viewer
    // only the beak dips.
    const float lunge = move == Move::Attack ? 4 * std::sin(ph * Pi) : 0.0f;
    const float side = c.Turn();
    const float cy = 30 + flap * 1.5f;
    const Color wing = Lighter(body, 0.25f);
    // Wings up and down; in profile the near wing is drawn over the body.
    const float tipY = cy + 16 * flap;
    c.Poly(wing, {{32, cy + 2}, {6 + side * 8, tipY + 4}, {12 + side * 8, tipY - 6}});
    // In full profile the second wing is left out; in the other directions both show.
    if (side < 1) c.Poly(wing, {{32, cy + 2}, {58 - side * 4, tipY + 4}, {52 - side * 4, tipY - 6}});
    c.Ellipse(32 + lunge * side, cy, 12, 10, Outline);
    c.Ellipse(32 + lunge * side, cy, 10.8f, 8.8f, body);
    const float hx = 32 + side * 8 + lunge * side, hy = cy + 10;
    c.Circle(hx, hy, 7.5f, Outline);
    c.Circle(hx, hy, 6.4f, Lighter(body, 0.4f));
    if (c.direction != 4)
        c.Poly(Rgb(0xF0B030), {{hx + side * 5 - 2, hy - 2},
                               {hx + side * 5 + 2, hy - 2},
                               {hx + side * 11, hy - 4 - lunge * 0.5f}});
    c.Eyes(hx, hy + 1, 6.4f);
}

void PaintBuilding(CellPainter& c, Color body, int frame, int frames) {
    const float ph = Phase(frame, frames);
    // Negative cosines are cut to 0, so the drum rests for the middle of the clip and swells
    // around its start and end. With six frames the largest beat is about 0.87, a radius of 11.2
    // against 9 at rest.
    const float beat = std::max(0.0f, std::cos(ph * 2 * Pi)); // the drum swells on the beat
    c.Rect(12, 4, 52, 34, Outline);
    c.Rect(14, 6, 50, 32, body);
    c.Rect(18, 10, 24, 30, Lighter(body, 0.2f));
    c.Rect(40, 10, 46, 30, Lighter(body, 0.2f));
    c.Poly(Rgb(0x3A2A30), {{6, 34}, {58, 34}, {32, 46}});
    const float r = 9 + 2.5f * beat;
    c.Circle(32, 50, r + 1.3f, Outline);
    c.Circle(32, 50, r, Rgb(0xE8D8B8));
    c.Circle(32, 50, r * 0.45f, Rgb(0xC03028));
    // The drummer's stick swings down on the beat; it sits on the side that faces the viewer.
    const float stickX = c.direction == 4 ? 16.0f : 48.0f;
    // The stick is low at 0.6 radians on a full beat and raised to 1.8 at rest. Seen from behind,
    // its x offset is negated to mirror it; nothing else in the building depends on the direction.
    const float a = 0.6f + 1.2f * (1 - beat);
    c.Line({stickX, 40},
           {stickX + 10 * std::cos(a) * (c.direction == 4 ? -1.0f : 1.0f), 40 + 10 * std::sin(a)}, 3,
           Rgb(0x4A3020));
}

// The names must match those in UnitFixture::Effects. An unmatched name paints nothing and reports
// no failure, though Write still lists it in the registry.
void PaintEffect(Painter& p, float ox, float oy, std::string_view name) {
    const float cx = ox + 32, cy = oy + 32;
    if (name == "impact-star") {
        std::vector<Vec2> star;
        for (int k = 0; k < 10; ++k) {
            // Ten points 36 degrees apart, starting at the top, alternate between radius 30 and 12
            // to form five spikes.
            const float a = Pi / 2 + static_cast<float>(k) * Pi / 5, r = k % 2 == 0 ? 30.0f : 12.0f;
            star.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        p.Glow(cx, cy, 30, {1, 0.9f, 0.4f, 0.6f});
        p.Poly({1, 0.92f, 0.35f, 1}, star);
    } else if (name == "slash-arc") {
        for (int k = 0; k < 16; ++k) {
            // Each piece spans 0.17 radians but the next starts after 0.15, so they overlap and
            // leave no gaps in the arc.
            const float a0 = 0.3f + static_cast<float>(k) * 0.15f, a1 = a0 + 0.17f;
            // Tapers the arc at both ends: the width runs from about 1.3 to nearly 7 in the middle
            // and back. Dividing k + 1 by 17 keeps it above zero on all 16 pieces.
            const float w = 7 * std::sin(static_cast<float>(k + 1) / 17 * Pi);
            p.Line({cx + 24 * std::cos(a0), cy + 24 * std::sin(a0)},
                   {cx + 24 * std::cos(a1), cy + 24 * std::sin(a1)}, w, {1, 1, 1, 0.95f});
        }
    } else if (name == "shock-ring") {
        p.Ring(cx, cy, 25, 30, {0.96f, 0.92f, 0.82f, 0.9f});
        p.Ring(cx, cy, 20, 25, {0.96f, 0.92f, 0.82f, 0.35f});
    } else if (name == "embers") {
        p.Glow(cx, cy, 30, {1, 0.45f, 0.1f, 1}, 1.5f);
        p.Circle(cx, cy, 9, {1, 0.85f, 0.4f, 1});
    }
}

Result<> Save(const Painter& p, const std::filesystem::path& file) {
    Result<> written = Engine::PngFile::Write(file, *p.Texture());
    if (!written) return Failure{"cannot write " + file.string() + ": " + written.Error()};
    return {};
}

Result<> SaveJson(const Json& j, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << j.dump(2) << '\n';
    // Closing flushes the buffer, so the one check after it catches a failed open, write or flush.
    out.close();
    if (!out) return Failure{"cannot write " + file.string()};
    return {};
}

Result<> WriteUnit(const UnitFixture::UnitSpec& u, const std::filesystem::path& folder) {
    const std::vector<ClipSpec> clips = ClipsOf(u.kind);
    int cols = 1, rows = 0;
    for (const ClipSpec& c : clips) {
        // The widest clip sets the columns, so shorter clips leave cells at the right of their
        // rows unpainted: a walker's idle uses 4 of 6.
        cols = std::max(cols, c.frames);
        rows += Directions;
    }
    const int cell = UnitFixture::Cell;
    Painter sheet(cols * cell, rows * cell);
    const std::string id(u.id);
    Json clipList = Json::array();
    int row = 0;
    for (const ClipSpec& c : clips) {
        Json sprites = Json::array();
        // `row` is not reset between clips; it runs on down the sheet so that each clip and
        // direction has its own row.
        for (int d = 0; d < Directions; ++d, ++row) {
            for (int f = 0; f < c.frames; ++f) {
                // Cells count from the top row down; the painter's rows from the bottom up.
                CellPainter paint(sheet, static_cast<float>(f * cell),
                                  static_cast<float>((rows - 1 - row) * cell), d);
                const Color body = Rgb(u.rgb);
                if (u.kind == UnitFixture::Kind::Walker)
                    PaintWalker(paint, body, u.id, c.move, f, c.frames);
                else if (u.kind == UnitFixture::Kind::Flier)
                    PaintFlier(paint, body, c.move, f, c.frames);
                else
                    PaintBuilding(paint, body, f, c.frames);
                // Indices count along full rows from the top left, whatever the clip's own length:
                // in a sheet of 6 columns, row 1 and frame 2 give 1 * 6 + 2 = 8. The list holds
                // all frames of direction 0, then of direction 1, and so on.
                sprites.push_back(row * cols + f);
            }
        }
        clipList.push_back({{"name", c.name},
                            {"frames", c.frames},
                            {"duration", c.duration},
                            {"loop", c.loop},
                            {"hitFrame", c.hitFrame},
                            {"sheet", "body"},
                            {"sprites", sprites}});
    }
    if (Result<> saved = Save(sheet, folder / "UnitSheets" / (id + ".png")); !saved) return saved;
    const bool air = u.kind == UnitFixture::Kind::Flier;
    // The key "body" must match the "sheet" named in each clip. The pivot is a fraction of the
    // cell: 0.1 of 64 is 6.4 pixels up, close to the walkers' soles at y = 6. The ordered JSON
    // type keeps the keys in the order written here.
    const Json unit = {{"id", id},
                       {"tiles", u.tiles},
                       {"layer", air ? "air" : "ground"},
                       {"fly", air ? UnitFixture::FlierHeight : 0.0f},
                       {"building", u.kind == UnitFixture::Kind::Building},
                       {"periodTicks", u.periodTicks},
                       {"hitTick", u.hitTick},
                       {"sheets",
                        {{"body",
                          {{"texture", "UnitSheets/" + id},
                           {"cell", {cell, cell}},
                           {"pivot", {0.5f, 0.1f}},
                           {"pixelsPerUnit", UnitFixture::BodyPixelsPerUnit}}}}},
                       {"clips", clipList}};
    return SaveJson(unit, folder / "Units" / (id + ".json"));
}

} // namespace

Result<> UnitFixture::Write(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const char* sub : {"Units", "UnitSheets"}) {
        // A folder that already exists is not an error, so the set can be written again over an
        // old one.
        std::filesystem::create_directories(folder / sub, ec);
        if (ec) return Failure{"cannot make " + (folder / sub).string() + ": " + ec.message()};
    }
    Json ids = Json::array();
    for (const UnitSpec& u : Units) {
        if (Result<> written = WriteUnit(u, folder); !written) return written;
        ids.push_back(std::string(u.id));
    }
    // A single row of cells, so the effect's index k is both its column and its "cell" in the
    // registry: the third effect, k = 2, starts at x = 128.
    Painter effects(static_cast<int>(Effects.size()) * Cell, Cell);
    Json refs = Json::array();
    for (size_t k = 0; k < Effects.size(); ++k) {
        PaintEffect(effects, static_cast<float>(k) * Cell, 0, Effects[k]);
        refs.push_back({{"sheet", "effects"}, {"cell", k}, {"name", std::string(Effects[k])}});
    }
    if (Result<> saved = Save(effects, folder / "UnitSheets" / "effects.png"); !saved) return saved;
    // Effects turn about their centre point, and with as many pixels per unit as a cell has, each
    // picture is one world unit wide.
    const Json registry = {{"unitIds", ids},
                           {"sheets",
                            {{"effects",
                              {{"texture", "UnitSheets/effects"},
                               {"cell", {Cell, Cell}},
                               {"pivot", {0.5f, 0.5f}},
                               {"pixelsPerUnit", Cell}}}}},
                           {"effects", refs}};
    return SaveJson(registry, folder / "UnitRegistry.json");
}

} // namespace Quildor::Tools
