// The placement preview (overlay, cursor and the spell's area) and the demonstrated play of the
// autoplay bot.
#include <algorithm>

#include "director/ArenaGame.h"
#include "engine/gfx/SceneObject.h"
#include "engine/gfx/SpriteRenderer.h"
#include "render/ArtKit.h"
#include "render/Board.h"
#include "render/View.h"
#include "sim/Arena.h"
#include "sim/Cards.h"

namespace Quildor::Arena {

float ArenaGame::EaseOutBack(float k) {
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
    for (Engine::SpriteRenderer* g : preview.ghosts) g->Enabled = false;
    for (Engine::SpriteRenderer* g : preview.ghostRings) g->Enabled = false;
    if (preview.ghostRing) preview.ghostRing->Enabled = false;
    preview.ghostArea.reset();
    if (!cell) return;

    Vec2i at = *cell;
    bool valid = true;
    if (!pinned) {
        at = Snap(card, at);
        if (const auto why = modes.match->CheckPlay({modes.local, card, at.x, at.y}))
            valid = *why == "not enough energy";
        modes.board->Cursor(at, valid);
    }
    const int ax = Sim::Arena::CellCentre(at.x), ay = Sim::Arena::CellCentre(at.y);
    if (spell && def.Spell) {
        if (!preview.ghostRing) preview.ghostRing = &NewGhost("spell");
        Engine::SpriteRenderer& ring = *preview.ghostRing;
        ring.SetSprite(kit->RingShape);
        ring.SortingOrder = -28498;
        ring.Tint = {1, 1, 1, 0.85f};
        const float diameter = 2.0f * static_cast<float>(def.Spell->Radius) / 1000;
        const float width = kit->RingShape ? kit->RingShape->Size().x : 1;
        ring.Object().SetLocalPosition(View::World(View::Tiles(ax, ay)));
        ring.Object().SetLocalScale({diameter / width, diameter / width * View::Depth, 1});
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
    if (!modes.match->CheckPlay(p)) Submit(p);
}

void ArenaGame::UpdateFlight() {
    // A card in flight is an online play; offline nothing is ever in flight.
    if (input.flightCard < 0) return;
    input.flightCard = -1;
    if (input.dragSlot < 0 && input.selected < 0) HidePreview();
}

} // namespace Quildor::Arena
