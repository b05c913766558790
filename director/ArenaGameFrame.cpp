// The frame in its order: the ceremonies around tower falls and the end, the countdown, the
// offline stepping's clock, the result screen and the camera.
#include <algorithm>
#include <cmath>
#include <string>

#include "director/ArenaGame.h"
#include "engine/core/SmoothNoise.h"
#include "render/Ambience.h"
#include "render/Board.h"
#include "render/Bodies.h"
#include "render/Fx.h"
#include "render/View.h"
#include "sound/Sound.h"

namespace Quildor::Arena {

// Runs one frame of the game. Frame polls the network and advances the HUD, the sound and the home
// screens on unscaled time, then hands over to RunMatchFrame if there is a match. There Ceremony
// gives a time factor that freezes or slows the match, and the scaled time drives the countdown,
// the match clock, the offline or online stepping and the drawing. Stepping comes before drawing,
// and FitCamera before UpdateHud, which places the tower labels through the camera. The timing
// struct carries the state from frame to frame.
void ArenaGame::Frame(Engine::SceneHost& h) {
    host = &h;
    if (timing.startedAt < 0) timing.startedAt = static_cast<float>(host->RealTime());
    // The back key steps back through the home screens; with nothing left to go back to, the
    // game ends.
    if (host->BackPressed() && home->Visible() && !home->Back()) host->Quit(0);
    PollNet();
    const float unscaled = host->UnscaledDeltaTime();
    pacer->Frame(unscaled);
    hud->SetScreen(host->ScreenWidth(), host->ScreenHeight());
    hud->Tick(unscaled);
    sound->Frame(unscaled);
    home->Tick(unscaled);
    HomeShots();
    if (modes.match) RunMatchFrame();
}

void ArenaGame::RunMatchFrame() {
    const Sim::Match& m = *modes.match;
    // The cap keeps one long frame from pushing the match far ahead at once.
    const float raw = std::min(host->DeltaTime(), MaxFrameTime);
    const float k = Ceremony(raw);
    if (timing.endAt >= 0) {
        // The wait for the result runs on raw time, so a freeze or slow motion doesn't lengthen
        // it. A negative endAt means no result is due.
        timing.endAt -= raw;
        if (timing.endAt < 0) ShowResult();
    }
    const float dt = k * raw;
    Countdown(dt);
    if (!m.Ended && timing.countdown <= 0) timing.matchTime += dt;
    TickLessons();

    // Countdown has already run, so stepping can start in the very frame it reaches zero.
    if (timing.countdown <= 0) {
        if (ShownMatchIsOnline())
            FollowServer(dt);
        else
            StepOffline(dt);
    }

    // How far to draw between ticks, as a share of one tick. Online it may run half a tick past
    // the newest one; an ended match is drawn at its last tick.
    float alpha = 1;
    if (!m.Ended) alpha = std::clamp(timing.acc / TickSeconds, 0.0f, modes.online ? 1.5f : 1.0f);

    FitCamera(host->UnscaledDeltaTime());
    Demo(dt);
    UpdateFlight();
    modes.bodies->Draw(alpha, dt, static_cast<float>(host->Time()));
    // Taken over and then cleared, so one jolt counts once. The camera is already placed, so it
    // shows from the next frame.
    AddTrauma(modes.bodies->Shake);
    modes.bodies->Shake = 0;
    modes.fx->Update(dt);
    modes.board->Tick(static_cast<float>(host->Time()));
    if (modes.ambience) modes.ambience->Tick(dt);
    UpdateHud(alpha);
    Measure(host->UnscaledDeltaTime());
    DragTest();
    Snapshots();
}

// Gives the factor for match time: 0 during a hit stop, a rising value in slow motion, otherwise
// 1. Both run down on raw time, since scaled time would stand still in a freeze and never end it.
// The hit stop goes first, and slow motion doesn't advance until it is over.
float ArenaGame::Ceremony(float raw) {
    if (timing.hitStop > 0) {
        timing.hitStop -= raw;
        if (timing.hitStop <= 0) {
            timing.trauma = std::max(timing.trauma, timing.traumaOnRelease);
            timing.traumaOnRelease = 0;
        }
        return 0;
    }
    if (timing.slowT < 0) return 1;
    timing.slowT += raw;
    if (timing.slowT >= SlowMoTime) {
        timing.slowT = -1;
        return 1;
    }
    // The square keeps the start slow: at slowT 0.5 the factor is a quarter of the way from
    // SlowMoFloor to 1.
    return std::min(timing.slowT * timing.slowT, 1.0f) * (1 - SlowMoFloor) + SlowMoFloor;
}

void ArenaGame::Countdown(float dt) {
    if (timing.countdown <= 0) return;
    timing.countdown -= dt;
    // Each number comes up 0.2 s early: with 2.1 s left this gives 2, with 2.5 s left 3. Below 0.2
    // s it gives 0, which shows no number.
    const int n = static_cast<int>(std::ceil(timing.countdown - 0.2f));
    if (timing.countdown <= 0) {
        hud->Banner("Quildor!", {1, 0.85f, 0.3f, 1}, 1.4f);
        sound->Shout(1);
        // Stepping follows in this same frame and must not start with time left over from before.
        timing.acc = 0;
        Teach("goal", "Light more lanterns than them by 3:00.");
        lessons.dragHintAt = Unscaled() + 5.5f;
    } else if (n >= 1 && n != timing.countdownShown) {
        timing.countdownShown = n;
        hud->Banner(std::to_string(n), {1, 1, 1, 1}, 0.9f);
    }
}

// Clearing endAt keeps the result from being shown again. Extras that arrived early wait in timing
// and are added once the end panel is up.
void ArenaGame::ShowResult() {
    timing.endAt = -1;
    timing.resultShown = true;
    hud->ShowEnd(timing.endTitle, timing.endColor, timing.endScore, timing.endWhy, timing.endCrowns);
    sound->Play(timing.endWon ? Sound::Win : Sound::Lose, 0.9f);
    if (timing.endExtraWaiting) {
        timing.endExtraWaiting = false;
        hud->SetEndExtra(timing.endExtra, timing.endChest, timing.endStamps,
                         timing.endStampNote.value_or(""));
    }
}

void ArenaGame::AddTrauma(float shake) {
    // The larger value wins rather than the sum, so a weak jolt never lowers a strong one. A shake
    // of 0.07 gives 0.2, and 0.35 or more gives the full 1.
    if (shake > 0) timing.trauma = std::max(timing.trauma, std::clamp(shake / 0.35f, 0.0f, 1.0f));
}

void ArenaGame::FitCamera(float dt) {
    const float screenW = static_cast<float>(host->ScreenWidth());
    const float screenH = static_cast<float>(host->ScreenHeight());
    // The part of the screen the HUD leaves the arena; all of it while that is too small to use.
    Engine::Rect r = hud->ArenaScreenRect();
    if (r.w < 10 || r.h < 10) r = {0, 0, screenW, screenH};
    const float depth = View::Depth * 32 + 2.4f;
    // Pixels per tile, from whichever side is tighter, so the board fits the free area both ways.
    const float s = std::min(r.w / 18.6f, r.h / (depth + 0.4f));

    float e = 0;
    if (timing.pushT >= 0) {
        if (timing.hitStop <= 0) timing.pushT += dt;
        const float p = timing.pushT / PushTime;
        const float rest = 1 - std::min(p, 1.0f);
        // A cubic ease-out: halfway through the push, e is already 0.875.
        e = 1 - rest * rest * rest;
    }
    Engine::Camera& cam = host->MainCamera();
    cam.HalfHeight = screenH / s * 0.5f * (1 - (1 - PushZoom) * std::min(e, 1.0f));

    // The camera moves opposite to the free area's offset. If that area's centre lies 100 pixels
    // right of the screen's at 50 pixels a tile, x becomes 7, which puts the board's centre in the
    // middle of the area.
    float x = 9 - (r.x + r.w / 2 - screenW / 2) / s;
    float y = (depth - 0.4f) / 2 - (r.y + r.h / 2 - screenH / 2) / s;
    const float g = std::clamp(PushDrift * e, 0.0f, 1.0f);
    x += (timing.pushAt.x - x) * g;
    y += (timing.pushAt.y - y) * g;

    if (timing.trauma > 0 && timing.hitStop <= 0) {
        // Full trauma fades in 0.625 s of unscaled time, so slow motion doesn't stretch the shake;
        // a hit stop holds it back.
        timing.trauma = std::max(0.0f, timing.trauma - 1.6f * dt);
        const float t = Unscaled() * 26;
        // The axes sample the noise along different lines, so they don't shake in step.
        x += timing.trauma * ShakeTiles * (2 * Engine::SmoothNoise(t, 0.31f) - 1);
        y += timing.trauma * ShakeTiles * (2 * Engine::SmoothNoise(0.73f, t) - 1);
    }
    cam.Position = {x, y, -10};
}

} // namespace Quildor::Arena
