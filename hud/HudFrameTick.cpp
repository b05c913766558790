// The HUD's frame in order, the host's calls, the safe area, the conversions between screen points
// and panel units, the arena's screen rectangle and the energy lamp.
#include <algorithm>
#include <cmath>

#include "engine/gfx/GlRenderer.h"
#include "hud/CardFace.h"
#include "hud/Hud.h"

namespace Quildor::Arena {

void Hud::SetScreen(int widthPixels, int heightPixels) {
    SetScreen(widthPixels, heightPixels,
              {0, 0, static_cast<float>(widthPixels), static_cast<float>(heightPixels)});
}

void Hud::SetScreen(int widthPixels, int heightPixels, Rect safeArea) {
    panel->SetScreen(widthPixels, heightPixels);
    panel->SetSafeArea(safeArea);
}

void Hud::Layout() {
    panel->Update(panelDt);
    panelDt = 0;
}

void Hud::Draw(Engine::GlRenderer& renderer) {
    Layout();
    panel->Draw(renderer);
}

void Hud::Tick(float dt) {
    // The panel catches up first (its clock, the captures that ended, the layout of what changed
    // since), so that what the frame reads of the layout is current.
    panelDt += dt;
    Layout();

    TickSafeArea();
    TickStamp(dt);
    TickCloth(dt);
    TickClipPlayer(dt);
    TickEnd(dt);
    TickSparks(dt);
    TickCrownPops(dt);
    TickEmotes(dt);

    if (frame.toastT > 0) {
        frame.toastT -= dt;
        frame.toast->Style().Opacity = std::clamp(frame.toastT / 0.3f, 0.0f, 1.0f);
    }
    if (frame.hintT > 0) {
        frame.hintT -= dt;
        frame.hintIn = std::min(1.0f, frame.hintIn + dt / 0.35f);
        const float k = 1 - frame.hintIn;
        const float e = 1 - k * k * k;
        Ui::Style& s = frame.hintBox->Style();
        s.Opacity = std::min(e, std::clamp(frame.hintT / 0.4f, 0.0f, 1.0f));
        s.SetTranslate(0, (1 - e) * 18);
    }

    // The lamp: a flash when the whole energy rose, a slow pulse while it is full.
    frame.energyT += dt;
    if (frame.energyFlash > 0) frame.energyFlash = std::max(0.0f, frame.energyFlash - dt);
    frame.lampEl->Style().Scale = Uniform(1 + 0.2f * frame.energyFlash / 0.35f);
    const float pulse = hand.lastEnergy >= 10 ? 0.25f + 0.25f * std::sin(4 * frame.energyT) : 0.0f;
    frame.energyHalo->Style().Opacity = std::clamp(0.65f + pulse + 1.5f * frame.energyFlash, 0.0f, 1.0f);

    TickHand(dt);
}

void Hud::TickSafeArea() {
    const Rect screenSafe = panel->SafeArea();
    if (screenSafe == frame.lastSafe) return;
    frame.lastSafe = screenSafe;
    const Vec2 page = Page();
    if (!LaidOut()) {
        // Not laid out yet: try again next frame.
        frame.lastSafe = {};
        return;
    }
    const float sw = static_cast<float>(panel->ScreenWidth()), sh = static_cast<float>(panel->ScreenHeight());
    Ui::Style& s = frame.safe->Style();
    s.Left = screenSafe.x * page.x / sw;
    s.Right = (sw - (screenSafe.x + screenSafe.w)) * page.x / sw;
    s.Top = (sh - (screenSafe.y + screenSafe.h)) * page.y / sh;
    s.Bottom = screenSafe.y * page.y / sh;
}

bool Hud::LaidOut() const {
    return frame.root->HasLayout() && frame.root->Layout().w > 0;
}

Vec2 Hud::Page() const {
    if (LaidOut()) return frame.root->Size();
    return panel->Size();
}

Vec2 Hud::ToPanel(Vec2 screen) const {
    const Vec2 page = Page();
    const float sw = static_cast<float>(panel->ScreenWidth()), sh = static_cast<float>(panel->ScreenHeight());
    return {page.x * screen.x / sw, page.y * (sh - screen.y) / sh};
}

Vec2 Hud::ToScreen(Vec2 p) const {
    const Vec2 page = Page();
    const float sw = static_cast<float>(panel->ScreenWidth()), sh = static_cast<float>(panel->ScreenHeight());
    return {p.x / page.x * sw, sh - p.y / page.y * sh};
}

bool Hud::OverHand(Vec2 panelPoint) const {
    return panelPoint.y >= frame.bottom->PanelBox().y;
}

Rect Hud::ArenaScreenRect() const {
    const float sw = static_cast<float>(panel->ScreenWidth()), sh = static_cast<float>(panel->ScreenHeight());
    if (!LaidOut() || !frame.top->HasLayout()) return {0, 0, sw, sh};
    const Vec2 page = Page();
    const Rect safe = frame.safe->PanelBox(), top = frame.top->PanelBox(), bottom = frame.bottom->PanelBox();
    const float x = safe.x * sw / page.x;
    const float y = sh - sh / page.y * bottom.y;
    const float right = (safe.x + safe.w) * sw / page.x;
    const float topEdge = sh - sh / page.y * (top.y + top.h);
    return {x, y, right - x, topEdge - y};
}

} // namespace Quildor::Arena
