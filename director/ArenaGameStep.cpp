// Offline stepping at the fixed tick with the practice bot thinking on the pool, and the
// director's reactions to the match's events.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "director/ArenaGame.h"
#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"
#include "engine/gfx/SceneObject.h"
#include "net/Wire.h"
#include "render/Ambience.h"
#include "render/Bodies.h"
#include "render/View.h"
#include "sim/EndReason.h"
#include "sim/MatchResult.h"
#include "sound/Sound.h"

namespace Quildor::Arena {
namespace {

// Advances a practice match in fixed ticks and turns its events into banners, sounds and the
// result screen. StepOffline converts frame time into StepMatch calls; each gathers the player's
// and the bot's plays, steps the simulation, updates the bodies and passes the events to OnEvent.
// The bot thinks on a pool thread over a cloned match, so its answer arrives some ticks later and
// is checked again before use. OnEvent feeds back into the stepping through the hit stop, which
// halts the tick loop.
std::string Fixed1(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v));
    return text;
}

// Draws and reasons without a text of their own share the default line.
std::string_view EndWhy(Sim::EndReason reason) {
    switch (reason) {
        case Sim::EndReason::CaptainDestroyed:
            return "Captain tower destroyed";
        case Sim::EndReason::MoreCrowns:
            return "More lanterns lit when time ran out";
        case Sim::EndReason::OvertimeTower:
            return "First tower in overtime";
        case Sim::EndReason::Tiebreaker:
            return "Tiebreaker: the weakest tower decides";
        default:
            return "Level at the end";
    }
}

} // namespace

// Time left over below one tick stays in acc for the next frame. The hit stop is tested before
// each tick because OnEvent can set it during StepMatch: a falling tower ends the loop at once,
// even with ticks still owed.
void ArenaGame::StepOffline(float dt) {
    timing.acc += dt;
    int steps = 0;
    while (timing.acc >= TickSeconds && timing.hitStop <= 0) {
        timing.acc -= TickSeconds;
        StepMatch();
        if (++steps == MaxStepsPerFrame) {
            // A slow frame drops the rest of its backlog rather than spiralling.
            timing.acc = 0;
            break;
        }
    }
}

void ArenaGame::StepMatch() {
    // Only a practice match steps here; a match without its bot is the online flow's.
    if (!modes.match || !modes.bot) return;
    Sim::Match& m = *modes.match;
    if (m.Ended) return;

    // The queued plays are taken over and the queue emptied, so each is handed to exactly one
    // tick.
    stepping.inputs.assign(stepping.pending.begin(), stepping.pending.end());
    stepping.pending.clear();

    if (modes.autoBot && !input.demoPlay) {
        // The autoplay bot's choice is not played here. It is parked for Demo, which shows it for
        // 0.6 s before submitting, and no new choice is made until that one is done.
        if (const std::optional<Sim::PlayInput> p = modes.autoBot->Decide(m); p && !m.CheckPlay(*p)) {
            input.demoPlay = p;
            input.demoT = 0.6f;
        }
    }

    if (stepping.botTask.Valid() && stepping.botTask.Ready()) {
        BotAnswer answer;
        try {
            answer = stepping.botTask.Take();
        } catch (const std::exception& e) {
            Engine::Log(std::string("Quildor arena: the bot's think failed: ") + e.what());
            // Dropping the failed task lets a later tick start a new think; the empty answer then
            // adds no play.
            stepping.botTask = {};
        }
        stepping.botMs = answer.ThinkMs;
        stepping.botMax = std::max(stepping.botMax, answer.ThinkMs);
        // The bot decided on a copy from an earlier tick, so the play may have become illegal
        // since.
        if (answer.Play && !m.CheckPlay(*answer.Play)) stepping.inputs.push_back(*answer.Play);
    }
    if (!stepping.botTask.Valid()) {
        const Sim::Bot& bot = *modes.bot;
        // Only one think runs at a time, and a start tick that finds one still running is skipped.
        // The player number shifts the rhythm: with an interval of 10, player 1 starts at ticks 5,
        // 15 and 25. The minimum of 1 keeps the modulo from dividing by zero.
        const int every = std::max(bot.Settings().ThinkEvery, 1);
        if ((m.Tick + 5 * bot.Player()) % every == 0) StartThink();
    }

    // Plays are logged before Step, under the tick number the match holds when it receives them.
    for (const Sim::PlayInput& p : stepping.inputs) stepping.log.emplace_back(m.Tick, p);
    Bodies& bodies = *modes.bodies;
    bodies.BeforeStep();
    const std::vector<Sim::SimEvent>& events = m.Step(stepping.inputs);
    // Bodies are synced before the events and swept after them, because OnEvent still looks up
    // fallen towers by id.
    bodies.Sync(m);
    for (const Sim::SimEvent& e : events) {
        bodies.Handle(e, m);
        OnEvent(e);
    }
    bodies.Sweep();
}

void ArenaGame::StartThink() {
    // The task owns its bot and its copy of the match, and hands its think time back with the
    // answer: a new match may replace both while it runs.
    stepping.botTask = platform.Pool.Submit([bot = modes.bot, copy = modes.match->Clone()]() -> BotAnswer {
        // Measured inside the task, so time spent queueing for a pool thread is not counted. The
        // steady clock is immune to changes of the system time.
        const auto start = std::chrono::steady_clock::now();
        BotAnswer answer;
        answer.Play = bot->Decide(copy);
        answer.ThinkMs =
            std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
        return answer;
    });
}

// The match has already completed the tick when this runs, so crowns, Tick and Ended show the
// state after it, not at the moment of the event.
void ArenaGame::OnEvent(const Sim::SimEvent& e) {
    const Sim::Match& m = *modes.match;
    const int local = modes.local;
    switch (e.Kind) {
        case Sim::EventKind::TowerDestroyed:
            hud->SetCrowns(m.Players[static_cast<std::size_t>(local)].Crowns,
                           m.Players[static_cast<std::size_t>(1 - local)].Crowns);
            if (!m.Ended) {
                if (e.B == local)
                    hud->Banner("Tower lost", View::Enemy, 1.6f);
                else
                    hud->Banner("Lantern lit!", {1, 0.85f, 0.3f, 1}, 1.6f);
            }
            timing.hitStop = HitStop;
            timing.traumaOnRelease = 1;
            if (!m.Ended && e.B != local && e.Value < 3)
                Teach("pocket", "Guard down! You can drop yokai here.");
            // Remembered for MatchEnded, which compares the tick to tell whether a tower fell in
            // the deciding tick. This works only if the fall is handled before the end.
            timing.lastFallId = e.A;
            timing.lastFallTick = m.Tick;
            if (modes.ambience) {
                if (const Bodies::Body* body = modes.bodies->ById().Find(e.A))
                    modes.ambience->TowerFell(body->cur, false);
            }
            break;
        case Sim::EventKind::MatchEnded: {
            CancelDrag();
            // A practice match that ends under the connecting menu is still a practice match.
            const bool online = ShownMatchIsOnline();
            // Only practice matches with the ladder on are recorded. A draw passes false for both
            // the win and the loss.
            if (!online && modes.bot && modes.ladder)
                PracticeResult(platform.Settings, e.A == local, e.A >= 0 && e.A != local);
            const int own = m.Players[static_cast<std::size_t>(local)].Crowns;
            const int enemy = m.Players[static_cast<std::size_t>(1 - local)].Crowns;
            timing.endWhy = std::string(EndWhy(static_cast<Sim::EndReason>(e.Value)));
            timing.endScore = std::to_string(own) + " \u2013 " + std::to_string(enemy);
            timing.endCrowns = own;
            timing.endWon = e.A == local;
            timing.endTitle = e.A == local ? "Victory" : e.A < 0 ? "Draw" : "Defeat";
            timing.endColor = e.A == local ? Engine::Color{1, 0.85f, 0.3f, 1}
                              : e.A < 0    ? Engine::Color{1, 1, 1, 1}
                                           : View::Enemy;
            timing.endAt = EndDelayQuiet;
            if (timing.lastFallTick == m.Tick) {
                if (const Bodies::Body* body = modes.bodies->ById().Find(timing.lastFallId)) {
                    // The last tower fell in the final tick: slow motion and a push toward it.
                    timing.slowT = 0;
                    timing.pushT = 0;
                    // A body without a scene object falls back to its simulated position. The
                    // camera push aims 40 percent of the way up the body.
                    const Vec3 at = body->go ? body->go->WorldPosition() : View::World(body->cur);
                    timing.pushAt = {at.x, at.y + 0.4f * body->top, at.z};
                    timing.endAt = EndDelayAfterFall;
                }
            }
            timing.endExtraWaiting = false;
            sound->MusicStop(0.8f);
            if (args.snapshotPath) {
                // The end shot once the result screen has been up for 1.5 s.
                tools.endSnapshotAt =
                    Unscaled() + std::max(timing.endAt, 0.0f) / std::max(host->TimeScale(), 0.01f) + 1.5f;
            }
            Engine::Log("Quildor arena: " + std::string(online ? "online" : "practice") + " match " +
                        std::to_string(modes.seed) + " ended at tick " + std::to_string(m.Tick) +
                        ", winner " + std::to_string(e.A) + " (you are " + std::to_string(local) + "), " +
                        Sim::EndReasonName(static_cast<Sim::EndReason>(e.Value)) + ", crowns " +
                        timing.endScore + ", hash " + Sim::Net::Wire::Hex(m.Hash()) + ", bot slowest " +
                        Fixed1(stepping.botMax) + " ms");
            hud->SetStatus("");
            break;
        }
        // The alarm sounds for every phase change, including values that have no banner.
        case Sim::EventKind::PhaseChanged:
            if (e.Value == 1) {
                hud->Banner("Double energy!", {1, 0.7f, 0.3f, 1}, 2);
                Teach("double", "Lanterns refill twice as fast.");
            } else if (e.Value == 2) {
                hud->Banner("Overtime!", {1, 0.45f, 0.4f, 1}, 2);
                Teach("overtime", "Next lantern wins.");
            } else if (e.Value == 3) {
                hud->Banner("Triple energy!", {1, 0.55f, 0.95f, 1}, 2);
            }
            sound->Play(Sound::Alarm, 0.6f);
            break;
        default:
            break;
    }
}

} // namespace Quildor::Arena
