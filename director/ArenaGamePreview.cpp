// The placement preview (overlay, cursor and the spell's area) and the demonstrated play of the
// autoplay bot.
#include <algorithm>
#include <cmath>

#include "director/ArenaGame.h"
#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/ArtKit.h"
#include "render/Board.h"
#include "render/Bodies.h"
#include "render/Facing.h"
#include "render/UnitArt.h"
#include "render/View.h"
#include "sim/Arena.h"
#include "sim/Cards.h"

namespace Quildor::Arena {

// Shows where a card would land and how much room it takes, and clears that again. Preview redraws
// from scratch on each call: it switches the pooled sprites off, settles the cell, then places one
// ring for a spell or a ghost with a ring for each unit, and records the ghosts' bounds for
// UnderGhost. HidePreview ends the showing and rearms the pop-in. Demo and UpdateFlight drive the
// same preview, for the autoplay bot's next play and for a card waiting on the server.
float ArenaGame::EaseOutBack(float k) {
    // The curve runs from 0 to 1 and passes above 1 on the way: k = 0.5 gives j = -0.5 and 0.25 *
    // 0.35 + 1 = 1.0875.
    const float j = std::clamp(k, 0.0f, 1.0f) - 1;
    return j * j * (2.7f * j + 1.7f) + 1;
}

Engine::SpriteRenderer& ArenaGame::NewGhost(std::string name) {
    Engine::SceneObject& o = modes.world.Get()->CreateChild(std::move(name));
    Engine::SpriteRenderer& sr = o.AddSpriteRenderer();
    sr.Enabled = false;
    return sr;
}

void ArenaGame::Preview(int card, std::optional<Vec2i> cell, bool pinned) {
    if (!modes.match || card < 0 || card >= Sim::Cards::Count) return;
    const Sim::CardDef& def = Sim::Cards::Get(card);
    const bool spell = def.Kind == Sim::CardKind::Spell;
    if (pinned)
        modes.board->HidePlacement();
    else
        modes.board->ShowPlacement(*modes.match, modes.local, spell);
    // All sprites go off before the early returns below, so a card with fewer units, or a call
    // without a cell, leaves nothing of the previous preview on screen.
    for (Engine::SpriteRenderer* g : preview.ghosts) g->Enabled = false;
    for (Engine::SpriteRenderer* g : preview.ghostRings) g->Enabled = false;
    if (preview.ghostRing) preview.ghostRing->Enabled = false;
    preview.ghostArea.reset();
    if (!cell) return;

    Vec2i at = *cell;
    bool valid = true;
    if (!pinned) {
        at = Snap(card, at);
        // CheckPlay answers with the reason for a refusal, or nothing when the play is allowed. A
        // shortage of energy keeps the normal colours; other reasons turn the preview red.
        if (const auto why = modes.match->CheckPlay({modes.local, card, at.x, at.y}))
            valid = *why == "not enough energy";
        modes.board->Cursor(at, valid);
    }
    const int ax = Sim::Arena::CellCentre(at.x), ay = Sim::Arena::CellCentre(at.y);
    if (spell) {
        if (!def.Spell) return;
        if (!preview.ghostRing) preview.ghostRing = &NewGhost("spell");
        Engine::SpriteRenderer& ring = *preview.ghostRing;
        ring.SetSprite(kit->RingShape);
        ring.SortingOrder = -28498;
        ring.Tint = {1, 1, 1, 0.85f};
        // Radius counts in thousandths: 2500 gives a diameter of 5, and a ring sprite 2 wide is
        // then scaled by 2.5.
        const float diameter = 2.0f * static_cast<float>(def.Spell->Radius) / 1000;
        const float width = kit->RingShape ? kit->RingShape->Size().x : 1;
        ring.Object().SetLocalPosition(View::World(View::Tiles(ax, ay)));
        ring.Object().SetLocalScale({diameter / width, diameter / width * View::Depth, 1});
        ring.Enabled = true;
        return;
    }

    float w = 1;
    const Art::UnitArtPtr art = Bodies::ArtFor(def.Id, w);
    if (!art) return;
    const Art::ClipArt* clip = art->Get("idle");
    if (!clip) clip = art->Get("hover");
    if (!clip) return;
    const auto [direction, flip] = Art::Facing::Pick(View::Flip ? Vec2{0, -1} : Vec2{0, 1});
    const float now = Unscaled();
    // The start time is taken once per showing, so repeated calls advance one pop-in instead of
    // restarting it. Over 0.2 s the size goes from half to full with a slight overshoot, about
    // 1.04 at the midpoint.
    if (preview.ghostShownAt < 0) preview.ghostShownAt = now;
    const float k = (now - preview.ghostShownAt) / 0.2f;
    const float pop = k < 1 ? EaseOutBack(k) * 0.5f + 0.5f : 1;
    int frame = 0;
    if (clip->frames > 0) {
        // A frame lasts at least 0.05 s, which also keeps the division below away from zero when a
        // clip has no duration. Eight frames over 1 s take 0.125 s each.
        const float each = std::max(clip->duration / static_cast<float>(clip->frames), 0.05f);
        frame = static_cast<int>(std::floor(now / each)) % clip->frames;
    }
    if (def.Count <= 0) return;

    const bool air = art->IsAir();
    const float height =
        art->tiles * w * View::UnitScale + (air ? art->fly * View::UnitScale * View::Height : 0);
    for (int i = 0; i < def.Count; ++i) {
        int ox = 0, oy = 0;
        Sim::Match::Formation(def.Count, i, ox, oy);
        // The formation's y offset is multiplied by the local side's forward direction, so the
        // group is laid out facing the way that player advances.
        const Vec2 tiles = View::Tiles(ax + ox, ay + oy * Sim::Arena::Forward(modes.local));
        // The pools grow to the largest count shown so far and are reused afterwards; surplus
        // entries stay disabled.
        while (preview.ghosts.size() <= static_cast<std::size_t>(i))
            preview.ghosts.push_back(&NewGhost("ghost"));
        while (preview.ghostRings.size() <= static_cast<std::size_t>(i))
            preview.ghostRings.push_back(&NewGhost("ghost-ring"));

        Engine::SpriteRenderer& g = *preview.ghosts[static_cast<std::size_t>(i)];
        g.SetSprite(clip->Frame(direction, frame));
        g.FlipX = flip;
        g.Tint = valid ? Engine::Color{1, 1, 1, 0.72f} : Engine::Color{1, 0.55f, 0.5f, 0.5f};
        g.SortingOrder = View::GhostOrder + i;
        g.Object().SetLocalPosition(View::World(tiles, air ? art->fly * View::UnitScale : 0));
        const float size = View::UnitScale * w * pop;
        g.Object().SetLocalScale({size, size, 1});
        g.Enabled = true;

        const Vec3 ground = View::World(tiles);
        // The box is 2.6 wide, centred on the ground point, and leaves 0.4 spare below the feet
        // and above the top. The boxes of a group merge into one rectangle, gaps included.
        const Engine::Rect box{ground.x - 1.3f, ground.y - 0.4f, 2.6f, height + 0.8f};
        if (!preview.ghostArea) {
            preview.ghostArea = box;
        } else {
            Engine::Rect& a = *preview.ghostArea;
            const float x0 = std::min(a.x, box.x), y0 = std::min(a.y, box.y);
            const float x1 = std::max(a.x + a.w, box.x + box.w), y1 = std::max(a.y + a.h, box.y + box.h);
            a = {x0, y0, x1 - x0, y1 - y0};
        }

        Engine::SpriteRenderer& ring = *preview.ghostRings[static_cast<std::size_t>(i)];
        ring.SetSprite(kit->RingShape);
        const float ringWidth = kit->RingShape ? kit->RingShape->Size().x : 1;
        // The ring pulses by 6 percent either way. The 0.9 floor keeps it readable under small
        // units: it takes over once w drops below about 0.43.
        const float across =
            (1 + 0.06f * std::sin(7 * now)) * pop * std::max(1.9f * 1.1f * w, 0.9f) * 1.6f / ringWidth;
        ring.Object().SetLocalPosition(ground);
        ring.Object().SetLocalScale({across, across * View::Depth, 1});
        ring.Tint = valid ? Engine::Color{View::Own.r, View::Own.g, View::Own.b, 0.75f}
                          : Engine::Color{1, 0.35f, 0.3f, 0.6f};
        ring.SortingOrder = -28497;
        ring.Enabled = true;
    }
}

void ArenaGame::HidePreview() {
    if (modes.board) modes.board->HidePlacement();
    for (Engine::SpriteRenderer* g : preview.ghosts) g->Enabled = false;
    for (Engine::SpriteRenderer* g : preview.ghostRings) g->Enabled = false;
    if (preview.ghostRing) preview.ghostRing->Enabled = false;
    preview.ghostShownAt = -1;
    preview.ghostArea.reset();
}

// False for spells and whenever no ghost is shown, because only the unit loop fills the area. The
// right and top edges are outside.
bool ArenaGame::UnderGhost(Vec3 world) const {
    if (!preview.ghostArea) return false;
    const Engine::Rect& a = *preview.ghostArea;
    return world.x >= a.x && world.x < a.x + a.w && world.y >= a.y && world.y < a.y + a.h;
}

void ArenaGame::Demo(float dt) {
    if (!input.demoPlay) return;
    if (modes.match->Ended) {
        input.demoPlay.reset();
        HidePreview();
        return;
    }
    const Sim::PlayInput p = *input.demoPlay;
    Preview(p.Card, Vec2i{p.CellX, p.CellY});
    input.demoT -= dt;
    if (input.demoT > 0) return;
    input.demoPlay.reset();
    HidePreview();
    // The match kept moving while the ghost was on show, so the play is checked again and dropped
    // silently if it is no longer allowed.
    if (!modes.match->CheckPlay(p)) Submit(p);
}

void ArenaGame::UpdateFlight() {
    if (input.flightCard < 0) return;
    const bool gesture = input.dragSlot >= 0 || input.selected >= 0;
    const auto& hand = modes.match->Players[static_cast<std::size_t>(modes.local)].Hand;
    const bool inHand = std::find(hand.begin(), hand.end(), input.flightCard) != hand.end();
    // The wait ends when the card leaves the hand, the match ends or goes offline, or 2.5 s pass
    // without an answer.
    if (modes.online && !modes.match->Ended && inHand && Unscaled() - input.flightAt <= 2.5f) {
        // Pinned on its cell until the server's tick plays it; a gesture in progress hides it.
        if (!gesture) Preview(input.flightCard, input.flightCell, true);
        return;
    }
    input.flightCard = -1;
    if (!gesture) HidePreview();
}

} // namespace Quildor::Arena
