/*
 * Gives direct references to a Hud's private members and forwards to its private functions,
 * holding no state of its own. A change made through a returned reference changes the live HUD,
 * and the reference is good only as long as that HUD. Points come in two spaces: OverHand takes a
 * panel point, so a screen point goes through ToPanel first.
 */
#pragma once
#include <string_view>

#include "engine/gfx/Vec2.h"
#include "hud/CardFace.h"
#include "hud/Hud.h"

namespace Quildor::Testing {

// Lets the HUD's tests, tools and benchmarks reach the state of each of its areas and its private
// conversions.
struct HudInside {
    using Hud = Arena::Hud;

    static auto& Frame(Hud& h) { return h.frame; }
    static auto& Hand(Hud& h) { return h.hand; }
    static auto& Emotes(Hud& h) { return h.emotes; }
    static auto& Banners(Hud& h) { return h.banners; }
    static auto& Sparks(Hud& h) { return h.sparkPool; }
    static auto& End(Hud& h) { return h.endScreen; }
    static auto& Clip(Hud& h) { return h.clip; }

    // The index is not checked, so it must name an existing slot.
    static Engine::Ui::Element& Slot(Hud& h, int i) { return h.hand.slots[static_cast<size_t>(i)].el(); }
    // Dereferences the slot's face, which must therefore already be set.
    static Arena::CardFace& Face(Hud& h, int i) { return *h.hand.slots[static_cast<size_t>(i)].face; }
    static Engine::Ui::Element& Next(Hud& h) { return h.hand.next.el(); }
    static Engine::Vec2 ToPanel(const Hud& h, Engine::Vec2 screen) { return h.ToPanel(screen); }
    static Engine::Vec2 ToScreen(const Hud& h, Engine::Vec2 panel) { return h.ToScreen(panel); }
    static bool OverHand(const Hud& h, Engine::Vec2 panel) { return h.OverHand(panel); }
    static void Raise(Hud& h, std::string_view cue) { h.Raise(cue); }
    static void Burst(Hud& h, Engine::Vec2 at, int count, Engine::Color tint, float speed) {
        h.Burst(at, count, tint, speed);
    }
    static auto ClothMotion(float t, float dur, float drop) { return Hud::ClothMotion(t, dur, drop); }
    static float ButtonAt(const Hud& h) { return h.ButtonAt(); }
    static float LanternsDone(const Hud& h) { return h.LanternsDone(); }
};

} // namespace Quildor::Testing
