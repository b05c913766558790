// The scripted drag test: pointer events fed into the HUD drag an affordable unit card from its
// hand slot onto a fixed board cell, then the offline play log shows whether the play went through
// the HUD, the snap and the queue.
#include <algorithm>
#include <string>

#include "director/ArenaGame.h"
#include "engine/core/Log.h"
#include "render/View.h"
#include "sim/Arena.h"
#include "sim/Cards.h"

namespace Quildor::Arena {

// Plays one scripted drag as a small state machine that RunMatchFrame calls every frame, moving on
// by at most one step a call. Step 0 picks a card and presses, steps 1 to 5 move the pointer, step
// 6 releases it and step 7 looks for the play in the offline log. The step and the drag's end
// points live in tools between calls, and -1 means finished. Waits are measured in match time, so
// the script pauses whenever the match clock does.
void ArenaGame::DragTest() {
    if (!args.dragTest || tools.dragTestStep < 0 || modes.online) return;
    const Sim::Match& m = *modes.match;
    const float t = timing.matchTime;
    int& step = tools.dragTestStep;
    if (step == 0) {
        if (t < 1) return;
        const Sim::PlayerState& me = m.Players[static_cast<std::size_t>(modes.local)];
        int slot = -1;
        for (int s = 0; s < 4 && slot < 0; ++s) {
            const Sim::CardDef& def = Sim::Cards::Get(me.Hand[static_cast<std::size_t>(s)]);
            // Energy is held in thousandths, so a card of cost 4 needs 4000.
            if (def.Kind != Sim::CardKind::Spell && me.Energy >= def.Cost * 1000) slot = s;
        }
        if (slot < 0) {
            Engine::Log("Quildor dragtest: no affordable unit card");
            step = -1;
            return;
        }
        tools.dragTestCard = me.Hand[static_cast<std::size_t>(slot)];
        tools.dragTestFrom = hud->SlotCentre(slot);
        const Vec2i cell = tools.dragTestCell;
        const Vec3 world =
            View::World(View::Tiles(Sim::Arena::CellCentre(cell.x), Sim::Arena::CellCentre(cell.y)));
        // The cell goes from world to screen to panel units, the ones the HUD's pointer events
        // use. It is worked out once, so later camera movement doesn't shift the target.
        tools.dragTestTo = hud->ScreenToPanel(host->MainCamera().WorldToScreen(world));
        hud->Inject(Ui::PointerEventType::Down, tools.dragTestFrom);
        step = 1;
    } else if (step <= 5) {
        // The moves fall due 0.12 s apart, from 1.12 s to 1.6 s. The last has k at 1 and so lands
        // on the target before the release.
        if (t < 1 + 0.12f * static_cast<float>(step)) return;
        const float k = static_cast<float>(step) / 5;
        const Vec2 from = tools.dragTestFrom, to = tools.dragTestTo;
        hud->Inject(Ui::PointerEventType::Move, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        ++step;
    } else if (step == 6) {
        if (t < 2.2f) return;
        hud->Inject(Ui::PointerEventType::Up, tools.dragTestTo);
        step = 7;
    } else if (step == 7) {
        // The 0.4 s after the release gives the play time to reach the log.
        if (t < 2.6f) return;
        const Vec2i cell = tools.dragTestCell;
        const bool played =
            std::any_of(stepping.log.begin(), stepping.log.end(), [&](const Sim::TimedInput& e) {
                // Player, card and cell must all match, so the same card played on another cell
                // doesn't count.
                return e.Input.Player == modes.local && e.Input.Card == tools.dragTestCard &&
                       e.Input.CellX == cell.x && e.Input.CellY == cell.y;
            });
        if (played)
            Engine::Log("Quildor dragtest: OK, " + Sim::Cards::Get(tools.dragTestCard).Id + " played at (" +
                        std::to_string(cell.x) + "," + std::to_string(cell.y) + ") through the HUD");
        else
            Engine::Log("Quildor dragtest: FAILED, plays logged: " + std::to_string(stepping.log.size()));
        step = -1;
    }
}

} // namespace Quildor::Arena
