// Melee hits by attacking card: the hit flipbook table, its player and each card's recipe. A
// fallback drawn in code appears only when the card's flipbook is missing.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "render/Fx.h"
#include "render/View.h"

namespace Quildor::Arena {
namespace {

// Maps the attacking card to a flipbook and to a recipe that surrounds it with stars, flashes,
// rings and debris. Hit picks the recipe by name and asks HitFlip to play the book; a false answer
// means that the book is not in the tables and a drawn substitute is needed. HitFlip gets the
// book's name from HitBook, which searches the table below. The recipes play at the target, at the
// attacker or between the two. Nothing is stored here, but the draws come from the generator that
// the other effects use as well.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> HitBooks{{
    {"nue", "hit-spirit"},
    {"hitodama", "hit-spirit"},
    {"tsutsu", "hit-fire"},
    {"chochin-obake", "hit-fire"},
    {"tower", "hit-fire"},
    {"hanabi", "hit-fire"},
    {"uchiage", "hit-fire"},
    {"kaze", "hit-wind"},
    {"ittan-momen", "hit-wind"},
    {"tengu", "hit-wind"},
    {"kamaitachi", "hit-slash"},
    {"bakeneko", "hit-slash"},
    {"yosuzume", "hit-slash"},
    {"kitsune", "hit-foxfire"},
    {"kappa", "hit-water"},
    {"yuki-onna", "hit-ice"},
}};

// Sets an absolute height, whereas Up adds to the point's own: for a target at height 1, At with
// 0.5 gives 0.5 and Up gives 1.5.
Vec3 At(Vec3 p, float h) {
    return {p.x, p.y, h};
}

} // namespace

// Cards without an entry get the blunt book, so the answer is never empty.
std::string_view Fx::HitBook(std::string_view card) {
    for (const auto& [id, book] : HitBooks)
        if (id == card) return book;
    return "hit-blunt";
}

bool Fx::HitFlip(std::string_view card, Vec3 at, float size, const HitFlipArgs& a) {
    // One draw, taken even when the flipbook is missing.
    const float r = Rand();
    // Spreads the draw from minus turn to plus turn: 0.75 with a turn of 0.35 gives 0.7 * 0.75 -
    // 0.35 = 0.175 rad.
    const float rot = (a.turn + a.turn) * r - a.turn;
    return Flipbook(HitBook(card), at, size, {.rot = rot, .delay = a.delay, .order = 30, .speed = a.speed});
}

// Names must match exactly. The attacker's position matters to the cards that start something
// there, radius to those that cover an area, and big to bakeneko alone. Substitute stars and claws
// take random numbers that the flipbook path does not, so later pictures depend on which books are
// loaded.
void Fx::Hit(std::string_view card, Vec3 from, Vec3 at, float radius, bool big) {
    if (card == "nurikabe") {
        if (!HitFlip(card, Up(at, 0.6f), 1.9f)) {
            Star(Up(at, 0.7f), 1);
            Flash(Up(at, 0.4f), 1.2f, C(0xFFF1C0));
        }
        const float rot = Rand() * Tau;
        Spawn("ground-crack", Gnd(at), 1.4f, 1, {.ground = true, .rot = rot});
        // Asked beforehand because DustRing has a fallback of its own, a ring with puffs, while
        // this card wants its own puffs alone.
        if (HasBook("dust-ring"))
            DustRing(at, 2.6f);
        else
            Puffs(at, 8, "dust-burst", 2.2f, 0.6f, 0.6f, {.color = C(0xE0D0B8), .level = true});
        Debris(at, 6, "bone-shards", 2, 3, 0.15f, 0.6f, {.color = C(0x9A8A78)});
    } else if (card == "bakeneko") {
        // One factor sizes the whole hit: the flipbook is 1.76 wide for a big hit and 1.2
        // otherwise, and the substitute claws end at 1.1 or 0.75.
        const float e = big ? 1.1f : 0.75f;
        if (!HitFlip(card, Up(at, 0.45f), e * 1.6f, {.turn = 0.8f})) {
            const float rot = Range(-0.5f, 0.5f);
            Spawn("claw-marks", Up(at, 0.45f), e * 0.7f, 0.25f,
                  {.size1 = e, .hold = 0.45f, .rot = rot, .easeOut = true, .order = 31});
            Star(Up(at, 0.45f), e * 0.7f, C(0xFFD0E8));
        }
        if (big)
            Puffs(at, 5, "dust-burst", 1.6f, 0.45f, 0.45f, {.color = C(0xE8D2B0), .up = 0.4f, .level = true});
    } else if (card == "kamaitachi") {
        // A gust at the attacker, then the slash: two flipbooks, or two code-made arcs and a star.
        Spawn("whirlwind", Up(from, 0.4f), 0.8f, 0.35f, {.size1 = 1, .alpha = 0.85f, .order = 9});
        if (HitFlip(card, Up(at, 0.4f), 1.2f, {.turn = 0.8f})) {
            // The first call has shown that the book exists, so this answer can be ignored. A turn
            // of 3 rad either way lets the second slash cross the first at almost any angle.
            HitFlip(card, Up(at, 0.5f), 0.95f, {.delay = 0.08f, .turn = 3});
            return;
        }
        for (int j = 0; j < 2; ++j) {
            const float rot = Rand() * Tau;
            const float fj = static_cast<float>(j);
            Spawn(
                "slash-arc", Up(at, 0.35f + 0.12f * fj), 0.55f, 0.2f,
                {.size1 = 0.8f, .hold = 0.4f, .rot = rot, .delay = 0.08f * fj, .easeOut = true, .order = 31});
        }
        Star(Up(at, 0.35f), 0.45f);
    } else if (card == "tengu") {
        // A fan of six gusts from the attacker toward the target; on one spot they rise in place.
        const float dx = at.x - from.x, dy = at.y - from.y;
        // The floor avoids a division by zero when both stand on one spot; the direction is then
        // (0, 0).
        const float len = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
        const float ux = dx / len, uy = dy / len;
        // Speed to cover the distance, or the radius if that is longer, within the gusts' life of
        // 0.45: 1.8 tiles need 4 per second. Drag is not counted in.
        const float v = std::max(len, radius) / 0.45f;
        for (int i = 0; i < 6; ++i) {
            const float a = Range(-0.45f, 0.45f);
            const float wx = ux * std::cos(a) - uy * std::sin(a);
            const float wy = uy * std::cos(a) + ux * std::sin(a);
            const float z = from.z + Range(-0.15f, 0.15f);
            // The vertical speed aims at a height of 0.5 by the end of the life, before drag: from
            // 1.4 it is -0.9 / 0.45 = -2.
            Spawn("wind-gust", {from.x + wx * 0.4f, from.y + wy * 0.4f, z}, 0.45f, 0.45f,
                  {.size1 = 0.75f,
                   .hold = 0.4f,
                   .vel = {wx * v, wy * v, (0.5f - z) / 0.45f},
                   .drag = 1.5f,
                   .alpha = 0.9f,
                   .align = true,
                   .delay = 0.03f * static_cast<float>(i),
                   .order = 22});
        }
        Debris(Up(at, 0.3f), 3, "feathers", 1.5f, 1.5f, 0.2f, 0.8f, {.color = C(0x303048), .gravity = 2.5f});
        if (!HitFlip(card, Up(at, 0.45f), 1.3f, {.delay = 0.12f})) Star(Up(at, 0.45f), 0.5f, C(0xDFFFE8));
    } else if (card == "chochin-obake") {
        // A lantern ghost bursting into flame; heights from the ground.
        if (!HitFlip(card, At(at, 0.52f), radius * 2.4f, {.turn = 0.2f}))
            Spawn("explosion", At(at, 0.42f), radius * 0.9f, 0.5f,
                  {.size1 = 2 * radius, .hold = 0.35f, .easeOut = true, .order = 28});
        Flash(At(at, 0.42f), radius * 2.4f, C(0xFFD890), 0.18f);
        GroundGlow(at, radius, C(0xFFA850), 0.45f, 0.6f);
        AreaRing(at, radius, {.color = C(0xFFB060)});
        // Five tongues on an ellipse with half-axes of 0.5 and 0.4 of the radius, starting one
        // after another from 0.08 s to 0.2 s.
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) / 5 * Tau;
            Spawn("flame-tongue",
                  {at.x + std::cos(a) * radius * 0.5f, at.y + std::sin(a) * radius * 0.4f, 0.25f}, 0.4f, 0.6f,
                  {.size1 = 0.7f,
                   .hold = 0.4f,
                   .vel = {0, 0, 0.8f},
                   .delay = static_cast<float>(i) * 0.03f + 0.08f,
                   .order = 27});
        }
        // Smoke has a substitute apart from that of the hit, since either book may be missing
        // without the other. Both versions start at 0.15 s, when the 0.18 s flash is nearly over.
        if (!Flipbook("smoke-warm", At(at, 0.72f), radius * 2.2f,
                      {.delay = 0.15f, .order = 26, .vel = {0, 0, 0.5f}}))
            Puffs(At(at, 0.32f), 6, "smoke-puff", 1.5f, 0.6f, 0.9f,
                  {.color = C(0x8A8090), .up = 0.8f, .delay = 0.15f});
        Debris(At(at, 0.42f), 10, "embers", 3, 3.5f, 0.16f, 0.7f,
               {.color = C(0xFFC070), .gravity = 5, .add = true});
    } else if (card == "yosuzume") {
        if (!HitFlip(card, Up(at, 0.4f), 0.85f, {.turn = 0.8f})) Star(Up(at, 0.4f), 0.45f);
        Debris(Up(at, 0.2f), 2, "feathers", 1.2f, 1.2f, 0.18f, 0.6f, {.color = C(0x5A4A6A), .gravity = 2});
    } else if (card == "bake-zori") {
        if (!HitFlip(card, Up(at, 0.3f), 0.75f, {.speed = 1.2f})) Star(Up(at, 0.25f), 0.35f);
        Puffs(at, 3, "dust-burst", 0.8f, 0.22f, 0.35f, {.color = C(0xE8D2B0), .up = 0.1f, .level = true});
    } else if (card == "tanuki") {
        // Drumming: everything at the attacker.
        if (!HitFlip(card, Up(from, 0.55f), 1)) Star(Up(from, 0.55f), 0.6f, C(0xFFE8B0));
        AreaRing(from, radius, {.tex = "drum-wave", .life = 0.45f});
        // A smaller, fainter echo 0.1 s behind the first ring. With radius 2 the two end 4.32 and
        // 3.24 wide.
        AreaRing(from, radius * 0.75f, {.tex = "drum-wave", .delay = 0.1f, .alpha = 0.7f});
        Puffs(from, 6, "dust-burst", 2 * radius, 0.4f, 0.45f,
              {.color = C(0xE8D2B0), .up = 0.2f, .level = true});
    } else if (card == "nue") {
        // A thunder cloud over the target and a bolt stretched from it to the ground.
        Spawn("smoke-puff", At(at, 3.22f), 1, 0.5f, {.size1 = 1.3f, .color = C(0x6A5A8A), .order = 24});
        // The span is measured after projection, because Spawn wants the bolt's length in world
        // units while these heights are in tiles.
        const Vec3 top = View::World(At(at, 3.22f)), bottom = View::World(At(at, 0.07f));
        const float bx = top.x - bottom.x, by = top.y - bottom.y;
        const float span = std::sqrt(bx * bx + by * by);
        // The bolt's height is the midpoint of its two ends, (3.22 + 0.07) / 2 = 1.645, so the
        // three heights have to change together. The span sets the drawn height alone; the bolt
        // stays 0.9 wide.
        Spawn("lightning-bolt", At(at, 1.645f), 0.9f, 0.22f, {.order = 26, .width = span});
        if (!HitFlip(card, At(at, 0.42f), 1.6f))
            Spawn("lightning-burst", At(at, 0.32f), 0.8f, 0.25f,
                  {.size1 = 1.6f, .hold = 0.3f, .easeOut = true, .order = 27});
        Flash(At(at, 0.32f), 2, C(0xE8D8FF), 0.15f);
        AreaRing(at, radius, {.color = C(0xD8B8FF), .life = 0.35f});
        Debris(At(at, 0.12f), 6, "spark", 2.5f, 2.5f, 0.18f, 0.3f,
               {.color = C(0xFFF6A0), .gravity = 4, .add = true});
    } else if (card == "kasa-obake") {
        if (!HitFlip(card, Up(at, 0.5f), 1.15f)) Star(Up(at, 0.5f), 0.6f);
        Puffs(at, 6, "dust-burst", 1.5f, 0.4f, 0.45f, {.color = C(0xE8D2B0), .up = 0.2f, .level = true});
    } else if (card == "taiko-tower") {
        // Drum waves at the attacker.
        if (!HitFlip(card, Up(from, 1.2f), 1.2f)) Star(Up(from, 1.2f), 0.8f, C(0xFFE0A0));
        AreaRing(from, radius, {.tex = "drum-wave", .life = 0.55f});
        AreaRing(from, radius * 0.8f, {.tex = "drum-wave", .life = 0.5f, .delay = 0.1f, .alpha = 0.75f});
        // Names no picture and so gets the default shock ring, which ends inside the two drum
        // waves at 0.55 of the radius.
        AreaRing(from, radius * 0.55f, {.color = C(0xFFD080), .life = 0.35f, .delay = 0.05f, .alpha = 0.6f});
    } else if (card == "gashadokuro-skull") {
        if (!HitFlip(card, Up(at, 0.3f), 0.8f, {.speed = 1.2f})) Star(Up(at, 0.3f), 0.45f, C(0xE8D8FF));
        Debris(at, 3, "bone-shards", 1.5f, 2, 0.12f, 0.45f, {.color = C(0x9A8A78)});
    } else if (card == "rokurokubi") {
        if (!HitFlip(card, Up(at, 0.6f), 1.2f)) {
            Star(Up(at, 0.6f), 0.75f, C(0xFFE8F0));
            Flash(Up(at, 0.6f), 0.7f, Color::White(), 0.1f);
        }
    } else if (card == "oni") {
        // Star and flash stand in for a missing book; the ring, crack, dust and shards below come
        // in both cases.
        if (!HitFlip(card, Up(at, 0.35f), 2)) {
            Star(Up(at, 0.25f), 1);
            Flash(Up(at, 0.15f), 1.4f, C(0xFFF1C0));
        }
        AreaRing(at, radius, {.color = C(0xFFE2A0)});
        const float rot = Rand() * Tau;
        Spawn("ground-crack", Gnd(at), radius * 1.3f, 1.1f, {.hold = 0.55f, .ground = true, .rot = rot});
        if (HasBook("dust-ring"))
            DustRing(at, radius * 2.4f);
        else
            Puffs(at, 7, "dust-burst", radius * 1.6f, 0.55f, 0.6f, {.color = C(0xE8D2B0), .level = true});
        Debris(at, 6, "bone-shards", 2.2f, 3.5f, 0.16f, 0.6f, {.color = C(0x9A8A78)});
    } else if (card == "ittan-momen") {
        // An end size below the start makes the whirl tighten from 0.8 to 0.65.
        Spawn("whirlwind", Up(at, 0.45f), 0.8f, 0.3f,
              {.size1 = 0.65f, .hold = 0.4f, .color = C(0xDFE8FF), .alpha = 0.6f, .order = 31});
        if (!HitFlip(card, Up(at, 0.55f), 0.9f)) Star(Up(at, 0.55f), 0.35f, C(0xDFE8FF));
    } else if (card == "gashadokuro") {
        if (!HitFlip(card, Up(at, 0.4f), 2.8f)) {
            Star(Up(at, 0.3f), 1.4f, C(0xE8D8FF));
            Flash(Up(at, 0.2f), 2.2f, C(0xD8C8FF), 0.16f);
        }
        AreaRing(at, radius, {.color = C(0xD8C8FF), .life = 0.5f});
        // The white ring starts 0.08 s later, stays within 0.7 of the radius and is gone at 0.43
        // s, before the outer one ends at 0.5 s.
        AreaRing(at, radius * 0.7f, {.color = Color::White(), .life = 0.35f, .delay = 0.08f});
        const float rot = Rand() * Tau;
        Spawn("ground-crack", Gnd(at), radius * 1.5f, 1.4f, {.hold = 0.6f, .ground = true, .rot = rot});
        // Checked here so that a missing book gives ten puffs in this card's colour and not
        // DustRing's own ring with eight puffs.
        if (HasBook("dust-ring"))
            DustRing(at, radius * 2.4f);
        else
            Puffs(at, 10, "dust-burst", radius * 1.5f, 0.8f, 0.8f, {.color = C(0xCFC2D8), .level = true});
        Debris(at, 10, "bone-shards", 3, 4.5f, 0.22f, 0.8f, {.color = C(0x8F8478)});
    } else {
        // Every other card, towers included.
        if (!HitFlip(card, Up(at, 0.4f), 0.9f)) Star(Up(at, 0.4f), 0.5f);
    }
}

} // namespace Quildor::Arena
