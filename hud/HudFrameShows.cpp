// What the HUD's frame shows on request: lanterns and their pops, clock, names, status,
// statistics, tower labels, toast, hint, the menu, and the sound cues it raises.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "hud/Hud.h"

namespace Quildor::Arena {

int Hud::CueEvent::Subscribe(Listener listener) {
    // Tokens count up and are not handed out again, so an old one cannot remove a newer listener.
    const int token = next++;
    listeners.emplace(token, std::move(listener));
    return token;
}

void Hud::CueEvent::Unsubscribe(int token) {
    // A token that is unknown or already removed changes nothing.
    listeners.erase(token);
}

// Calls the listeners in turn on the caller's thread. One removed during the call still hears this
// cue, and one added hears only the next. Whatever a listener throws is logged here, so it can
// stop neither the others nor the frame.
void Hud::Raise(std::string_view cue) {
    // A copy: a listener may unsubscribe itself or another.
    std::vector<CueEvent::Listener> now;
    now.reserve(Cue.listeners.size());
    for (const auto& [token, fn] : Cue.listeners) now.push_back(fn);
    for (const auto& fn : now) {
        if (!fn) continue;
        try {
            fn(cue);
        } catch (const std::exception& e) {
            Engine::Log(e.what());
        } catch (...) {
            Engine::Log("Quildor hud: a sound cue listener threw something that is not an exception");
        }
    }
}

void Hud::SetLanterns(SpritePtr ownOn, SpritePtr ownOff, SpritePtr enemyOn, SpritePtr enemyOff,
                      Color ownLight) {
    // Each picture falls back on its own when null. The icons on screen are not redrawn here; they
    // change at the next SetCrowns.
    frame.ownLit = ownOn ? std::move(ownOn) : frame.crown;
    frame.ownUnlit = ownOff ? std::move(ownOff) : frame.crownEmpty;
    frame.enemyLit = enemyOn ? std::move(enemyOn) : frame.crown;
    frame.enemyUnlit = enemyOff ? std::move(enemyOff) : frame.crownEmpty;
    frame.ownGlow = ownLight;
}

void Hud::SetNames(std::string own, std::string enemy) {
    frame.ownName->SetText(std::move(own));
    frame.enemyName->SetText(std::move(enemy));
}

void Hud::SetStatus(std::string text) {
    frame.status->SetText(std::move(text));
}

void Hud::SetCrowns(int own, int enemy) {
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<size_t>(i);
        frame.ownCrowns[k]->Style().BackgroundImage = Ui::Image::Of(i < own ? frame.ownLit : frame.ownUnlit);
        frame.enemyCrowns[k]->Style().BackgroundImage =
            Ui::Image::Of(i < enemy ? frame.enemyLit : frame.enemyUnlit);
        // Only a lantern that has just become lit pops: going from 1 to 3 starts lanterns 1 and 2.
        // A falling or unchanged count starts none.
        if (i < own && i >= frame.shownOwn) frame.ownPop[k] = CrownPop;
        if (i < enemy && i >= frame.shownEnemy) frame.enemyPop[k] = CrownPop;
    }
    // Stored after the loop, as every lantern is compared with the old count.
    frame.shownOwn = own;
    frame.shownEnemy = enemy;
}

void Hud::TickCrownPops(float dt) {
    for (size_t i = 0; i < 3; ++i) Pop(*frame.ownCrowns[i], frame.ownPop[i], dt);
    for (size_t i = 0; i < 3; ++i) Pop(*frame.enemyCrowns[i], frame.enemyPop[i], dt);
}

// t is the time left and counts down in the caller's array. At 0 the scale is set to exactly 1,
// and from then on the early return leaves the element alone.
void Hud::Pop(Ui::Element& e, float& t, float dt) {
    if (t <= 0) return;
    t = std::max(0.0f, t - dt);
    // A damped wobble from about 1.45 that settles on 1.
    const float a = CrownPop - t;
    e.Style().Scale = Uniform(t <= 0 ? 1.0f : 1 + 0.45f * std::exp(-7 * a) * std::cos(14 * a));
}

void Hud::SetClock(std::string time, std::string label, bool urgent) {
    frame.timer->SetText(std::move(time));
    frame.timer->Style().TextColor = urgent ? Color{1, 0.4f, 0.35f, 1} : Color::White();
    frame.phase->SetText(std::move(label));
}

// i is not checked and must be a valid index of towerLabels. Hidden labels skip the conversion and
// keep their old text and place.
void Hud::TowerLabel(int i, Vec2 screen, std::string text, bool own, bool visible) {
    Ui::Label& label = *frame.towerLabels[static_cast<size_t>(i)];
    label.SetHidden(!visible);
    if (!visible || !LaidOut()) return;
    const Vec2 at = ToPanel(screen);
    label.Style().Left = at.x;
    label.Style().Top = at.y;
    label.SetText(std::move(text));
    label.Style().TextColor = own ? Color{0.75f, 0.9f, 1, 1} : Color{1, 0.8f, 0.8f, 1};
}

void Hud::SetStats(std::string text, bool show) {
    frame.stats->SetHidden(!show);
    if (show) frame.stats->SetText(std::move(text));
}

void Hud::Toast(std::string text) {
    frame.toast->SetText(std::move(text));
    // Tick fades over the last 0.3 s, so the toast stands at full strength for 1.1 s. A new toast
    // replaces the old one and starts the time again.
    frame.toastT = 1.4f;
    frame.toast->Style().Opacity = 1;
}

void Hud::Hint(std::string text, float seconds) {
    frame.hint->SetText(std::move(text));
    frame.hintT = seconds;
    // Starts the fade-in again, even when another hint is still showing.
    frame.hintIn = 0;
}

void Hud::ClearHint() {
    // 0.4 s is the length of the fade-out in Tick, so the hint fades and does not vanish. min
    // leaves a hint that is already fading or gone as it is.
    frame.hintT = std::min(frame.hintT, 0.4f);
}

void Hud::ShowMenu(bool show, std::string text) {
    frame.menu->SetHidden(!show);
    frame.menuStatus->SetText(std::move(text));
}

void Hud::SetServer(std::string url) {
    frame.server->SetValue(std::move(url));
}

// In home mode the menu offers only Cancel, and the end screen's button says where it leads.
// Otherwise the server field and its two buttons are back.
void Hud::SetHomeMode(bool home) {
    frame.menuButtons->SetHidden(home);
    frame.cancelButton->SetHidden(!home);
    if (endScreen.againButton) endScreen.againButton->SetText(home ? "Continue" : "Play again");
}

} // namespace Quildor::Arena
