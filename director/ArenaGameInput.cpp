// Card input: presses, drags and taps on the hand and the arena turned into plays, the pointer's
// board cell, snapping to the nearest cell where the card may go, and handing plays on.
#include <algorithm>
#include <cmath>
#include <string>

#include "director/ArenaGame.h"
#include "net/NetClient.h"
#include "net/Wire.h"
#include "render/Fx.h"
#include "render/View.h"
#include "sim/Arena.h"
#include "sound/Sound.h"

namespace Quildor::Arena {

// Gives the card in the local player's hand, or -1 when there is no match or the slot is outside 0
// to 3, so an unselected slot of -1 is caught before it can index the hand.
int ArenaGame::HandCard(int slot) const {
    if (!modes.match || slot < 0 || slot > 3) return -1;
    return modes.match->Players[static_cast<std::size_t>(modes.local)].Hand[static_cast<std::size_t>(slot)];
}

void ArenaGame::CardDown(int slot, Vec2 screen) {
    if (!modes.match || modes.match->Ended || timing.countdown > 0) return;
    input.dragSlot = slot;
    input.dragMoved = false;
    input.dragInArena = false;
    input.dragStart = screen;
    sound->Play(Sound::Pick, 0.5f);
}

void ArenaGame::CardMove(int slot, Vec2 screen, bool overHand) {
    if (!modes.match || slot != input.dragSlot || modes.match->Ended) return;
    if (!input.dragMoved) {
        const float dx = screen.x - input.dragStart.x, dy = screen.y - input.dragStart.y;
        // Travel of up to 2% of the screen width still counts as a tap: on a screen 1000 pixels
        // wide, 20 pixels is a tap and 21 a drag. Once dragMoved is set, sliding back to the start
        // does not undo it.
        if (std::sqrt(dx * dx + dy * dy) <= 0.02f * static_cast<float>(host->ScreenWidth())) return;
        input.dragMoved = true;
    }
    input.dragInArena = !overHand;
    hud->DragCard(HandCard(slot), screen, overHand);
    if (overHand)
        HidePreview();
    else
        Preview(HandCard(slot), ScreenToCell(screen));
}

void ArenaGame::CardUp(int slot, Vec2 screen, bool overHand) {
    if (!modes.match || slot != input.dragSlot) return;
    // The card is read and the drag cleared before the ended check, so a match that ends mid-drag
    // still has its dragged card and preview put away.
    const int card = HandCard(slot);
    input.dragSlot = -1;
    hud->DragCard(card, screen, false);
    HidePreview();
    if (modes.match->Ended) return;
    if (!input.dragMoved) {
        // A tap: selects the slot, or lets go of it when it was selected.
        if (input.selected == slot) {
            input.selected = -1;
        } else {
            input.selected = slot;
            Preview(card, std::nullopt);
        }
        return;
    }
    // Releasing a drag over the hand makes no play and keeps any earlier selection. Releasing it
    // over the arena drops the selection whether or not the play was taken.
    if (!overHand) {
        TryPlay(card, ScreenToCell(screen));
        input.selected = -1;
    }
}

void ArenaGame::ArenaTap(Vec2 screen) {
    if (!modes.match || input.selected < 0 || modes.match->Ended || timing.countdown > 0) return;
    // A refused play keeps the slot selected, so the player can tap another spot without picking
    // the card again.
    if (TryPlay(HandCard(input.selected), ScreenToCell(screen))) input.selected = -1;
    HidePreview();
}

void ArenaGame::CardCancel(int slot) {
    if (slot == input.dragSlot) CancelDrag();
}

void ArenaGame::CancelDrag() {
    if (input.dragSlot >= 0) hud->DragCard(0, {0, 0}, false);
    input.dragSlot = -1;
    input.selected = -1;
    HidePreview();
}

Vec2i ArenaGame::ScreenToCell(Vec2 screen) const {
    // The camera looks from 10 units in front of the ground plane, whose points it maps.
    const Vec3 world = host->MainCamera().ScreenToWorld(screen);
    const Vec2i cell = View::Cell(View::FromWorld(world));
    // Points off the board are pulled to its edge, so a release beyond the last column still aims
    // at a real cell.
    return {std::clamp(cell.x, 0, Sim::Arena::CellsX - 1), std::clamp(cell.y, 0, Sim::Arena::CellsY - 1)};
}

bool ArenaGame::Placeable(int card, Vec2i cell) const {
    const std::optional<std::string_view> why = modes.match->CheckPlay({modes.local, card, cell.x, cell.y});
    // Lack of energy does not make a cell wrong, so the snapped target stays the same while the
    // player is short, and TryPlay makes that refusal itself. The text must match CheckPlay's
    // wording exactly.
    return !why || *why == "not enough energy";
}

Vec2i ArenaGame::Snap(int card, Vec2i cell) const {
    if (Placeable(card, cell)) return cell;
    Vec2i best = cell;
    int bestDistance = 1 << 30;
    // Searches the 7 by 7 square around the cell by squared distance. The strict comparison lets
    // the first cell found win a tie: offsets (0,-1) and (0,1) both score 1, and (0,-1) is scanned
    // first. With nothing placeable the original cell comes back, and CheckPlay in TryPlay gives
    // the reason.
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const Vec2i c{cell.x + dx, cell.y + dy};
            if (c.x < 0 || c.x >= Sim::Arena::CellsX || c.y < 0 || c.y >= Sim::Arena::CellsY) continue;
            const int d = dx * dx + dy * dy;
            if (d < bestDistance && Placeable(card, c)) {
                best = c;
                bestDistance = d;
            }
        }
    }
    return best;
}

bool ArenaGame::TryPlay(int card, Vec2i cell) {
    cell = Snap(card, cell);
    const Sim::PlayInput p{modes.local, card, cell.x, cell.y};
    // Offline plays wait in stepping.pending, and a second play of the same card is dropped
    // without a toast while the first still waits.
    if (!ShownMatchIsOnline() && std::any_of(stepping.pending.begin(), stepping.pending.end(),
                                             [&](const Sim::PlayInput& q) { return q.Card == card; }))
        return false;
    // Online, the same card is refused silently for a second after it was sent, which keeps a
    // double tap from sending it twice. Submit fills sentCards and SetUp empties it.
    if (const auto sent = input.sentCards.find(card);
        sent != input.sentCards.end() && Unscaled() - sent->second < 1)
        return false;
    if (const std::optional<std::string_view> why = modes.match->CheckPlay(p)) {
        // The first refusal for lack of energy teaches instead of toasting.
        const bool taught = *why == "not enough energy" &&
                            Teach("energy", "Cards cost lanterns. Lanterns refill.", 4.5f, true);
        if (!taught) {
            if (*why == "not enough energy")
                hud->Toast("Not enough energy");
            else if (*why == "not your side")
                hud->Toast("Not on your side");
            else if (*why == "on a tower")
                hud->Toast("That spot is taken");
            else
                hud->Toast(std::string(*why));
        }
        sound->Play(Sound::Deny, 0.6f);
        return false;
    }
    lessons.playedThisMatch = true;
    if (lessons.dragHintShowing) hud->ClearHint();
    lessons.dragHintShowing = false;
    return Submit(p);
}

bool ArenaGame::Submit(const Sim::PlayInput& p) {
    // A practice match kept on screen while connecting still takes its plays.
    if (!ShownMatchIsOnline()) {
        stepping.pending.push_back(p);
        return true;
    }
    if (!link.net || !link.net->Open()) {
        hud->Toast("Not connected");
        return false;
    }
    // An online play is sent, not applied: modes.match is left untouched here, and the flight
    // fields and the ring mark the play meanwhile.
    ++input.playSeq;
    link.net->Send(Sim::Net::Wire::Play(input.playSeq, p.Card, p.CellX, p.CellY));
    const float now = Unscaled();
    input.sentCards[p.Card] = now;
    input.flightCard = p.Card;
    input.flightCell = {p.CellX, p.CellY};
    input.flightAt = now;
    // A ring on the ground where the play will land once the server's tick carries it.
    const Vec2 at = View::Tiles(Sim::Arena::CellCentre(p.CellX), Sim::Arena::CellCentre(p.CellY));
    Fx::SpawnArgs ring;
    ring.size1 = 0.9f;
    ring.hold = 0.5f;
    ring.color = View::Own;
    ring.alpha = 0.9f;
    ring.ground = true;
    ring.order = 3;
    modes.fx->Spawn("ring", {at.x, at.y, 0.02f}, 1.4f, 0.45f, ring);
    return true;
}

} // namespace Quildor::Arena
