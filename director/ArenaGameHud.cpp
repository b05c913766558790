// The HUD feed of every frame with a match: the hand and the energy shown, the clock, the labels
// over the towers with the halls' spots for the emote bubbles, and the statistics text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "director/ArenaGame.h"
#include "engine/core/MemoryUse.h"
#include "net/LockstepClient.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/View.h"
#include "sim/Cards.h"
#include "sound/Sound.h"

namespace Quildor::Arena {
namespace {

std::string Fixed(double v, int digits) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

int SlotOf(const Sim::PlayerState& p, int card) {
    for (int s = 0; s < 4; ++s)
        if (p.Hand[static_cast<std::size_t>(s)] == card) return s;
    return -1;
}

} // namespace

ArenaGame::ClockView ArenaGame::ClockAt(int tick, Sim::TimePhase phase, bool ended) {
    ClockView c;
    const int limit = tick < Sim::Match::RegularTicks ? Sim::Match::RegularTicks : Sim::Match::EndTicks;
    // Whole seconds, rounded up: the last tick before the limit still shows a second.
    c.Seconds = std::max(0, (limit - tick + 19) / 20);
    char time[16];
    std::snprintf(time, sizeof time, "%d:%02d", c.Seconds / 60, c.Seconds % 60);
    c.Time = time;
    switch (phase) {
        case Sim::TimePhase::DoubleEnergy:
            c.Label = "Energy \u00d72";
            break;
        case Sim::TimePhase::Overtime:
            c.Label = "Overtime";
            break;
        case Sim::TimePhase::TripleEnergy:
            c.Label = "Overtime \u00d73";
            break;
        default:
            break;
    }
    c.Urgent = c.Seconds <= 10 && !ended;
    return c;
}

void ArenaGame::UpdateHud(float alpha) {
    const Sim::Match& m = *modes.match;
    const Sim::PlayerState& me = m.Players[static_cast<std::size_t>(modes.local)];

    // The energy between ticks, less what a card on its way to the server will cost.
    float energy = static_cast<float>(me.Energy) / 1000;
    if (energy < 10 && !m.Ended)
        energy = std::min(energy + std::min(alpha, 1.0f) * static_cast<float>(m.EnergyRate()) / 50, 10.0f);
    int reserved = 0;
    if (input.flightCard >= 0) {
        reserved = Sim::Cards::Get(input.flightCard).Cost * 1000;
        energy = std::max(0.0f, energy - static_cast<float>(reserved) / 1000);
    }

    int lifted = -1, held = input.selected;
    if (input.dragSlot >= 0) {
        if (input.dragMoved)
            lifted = input.dragSlot;
        else
            held = input.dragSlot;
    }
    if (input.demoPlay)
        lifted = SlotOf(me, input.demoPlay->Card);
    else if (lifted < 0 && input.flightCard >= 0)
        lifted = SlotOf(me, input.flightCard);
    hud->SetHand(me, energy, lifted, held, reserved);

    const ClockView clock = ClockAt(m.Tick, m.Phase, m.Ended);
    hud->SetClock(clock.Time, clock.Label, clock.Urgent);
    if (clock.Urgent && clock.Seconds > 0 && clock.Seconds != timing.lastSecond)
        sound->Play(Sound::Tick, 0.5f);
    timing.lastSecond = clock.Seconds;

    // Labels over the towers, and the halls' spots, only over a match going on in view.
    int label = 0;
    Vec2 ownHall{}, enemyHall{};
    if (!home->Visible() && !m.Ended) {
        const Engine::Camera& cam = host->MainCamera();
        // The far hall's label, raised over its roof, would stand in the HUD's top bar over the
        // clock: a label's centre stays half a label's height below the arena's top edge.
        const Engine::Rect arena = hud->ArenaScreenRect();
        const float unitsPerPixel = hud->ScreenToPanel({0, 0}).y - hud->ScreenToPanel({0, 1}).y;
        const float labelTop =
            arena.y + arena.h - (unitsPerPixel > 0 ? TowerLabelHalfHeight / unitsPerPixel : 0.0f);
        for (const Bodies::Body& b : modes.bodies->Towers()) {
            if (label == 6) break;
            Vec3 at = b.go ? b.go->WorldPosition() : View::World(b.cur);
            at.y += b.top + 0.62f;
            const Vec2 screen = cam.WorldToScreen(at);
            const bool down = b.ruined || b.hp <= 0;
            hud->TowerLabel(label++, {screen.x, std::min(screen.y, labelTop)}, std::to_string(b.hp), b.own,
                            !down && !UnderGhost(at));
            if (b.captain) (b.own ? ownHall : enemyHall) = screen;
        }
    }
    for (; label < 6; ++label) hud->TowerLabel(label, {0, 0}, "", false, false);
    hud->SetHallSpots(ownHall, enemyHall);

    // The text is only read while the overlay shows.
    hud->SetStats(tools.showStats ? StatsText() : std::string(), tools.showStats);
}

std::string ArenaGame::StatsText() const {
    const Sim::Match* m = modes.match.get();
    std::string line;
    if (modes.online)
        line = "ping " + Fixed(link.rttMs, 0) + " ms  buffer " +
               std::to_string(link.lockstep ? link.lockstep->Behind() : 0);
    else
        line = "bot " + Fixed(stepping.botMs, 1) + " ms (max " + Fixed(stepping.botMax, 1) + ")";
    return "FPS " + Fixed(tools.fps, 0) + "  slowest " + Fixed(tools.worstMs, 1) + " ms\n" + line +
           "\nbodies " + std::to_string(m ? m->Entities.size() : 0) + "  fx " +
           std::to_string(modes.fx ? modes.fx->Live() : 0) + "\nmemory " +
           std::to_string(Engine::MemoryInUse() >> 20) + " MB  ready " + Fixed(timing.startedAt, 1) +
           " s\nseed " + std::to_string(modes.seed) + "  tick " + std::to_string(m ? m->Tick : 0);
}

} // namespace Quildor::Arena
