#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "hud/CardFace.h"
#include "hud/Hud.h"
#include "render/ArtKit.h"

namespace Quildor::Testing {

// Lets the HUD's and the card face's tests, tools and benchmarks reach their private parts: the
// kit's HUD-internal helpers and colours, the art the HUD lends the kit, and the card face's
// choice of what it shows.
struct HudTestAccess {
    using Hud = Arena::Hud;
    using CardFace = Arena::CardFace;
    using Look = CardFace::Look;

    static constexpr Engine::Color Cream = Hud::Cream;
    static constexpr Engine::Color Warm = Hud::Warm;
    static float EaseOutBack(float k) { return Hud::EaseOutBack(k); }
    static Engine::Vec2 Uniform(float s) { return Hud::Uniform(s); }
    static float Degrees(float d) { return Hud::Degrees(d); }
    static Engine::Ui::ElementPtr Layer() { return Hud::Layer(); }
    static Engine::Ui::ElementPtr Picture(float w, float h, Engine::TexturePtr tex = nullptr,
                                          Engine::SpritePtr pic = nullptr) {
        return Hud::Picture(w, h, std::move(tex), std::move(pic));
    }

    // What the HUD's constructor does for the kit.
    static void LendArt(Arena::ArtKit& kit) { Hud::LendArt(kit); }
    static Arena::ArtKit* Art() { return Hud::art; }
    static void SetArt(Arena::ArtKit* kit) { Hud::art = kit; }

    static float Hash(int n) { return CardFace::Hash(n); }
    static std::string Back(Sim::Rarity r) { return CardFace::Back(r); }
    static int Made() { return CardFace::made; }
    static Look Choose(int card, Arena::ArtKit& kit, const Engine::SpritePtr& still,
                       std::optional<std::string_view> portrait = std::nullopt) {
        return CardFace::Choose(
            card, still, portrait, [&](std::string_view n) { return kit.Ui(n); },
            [&](std::string_view id) { return kit.CardFrames(id); });
    }
    static Look Choose(int card, const Engine::SpritePtr& still, std::optional<std::string_view> portrait,
                       const CardFace::UiLookup& ui, const CardFace::SheetLookup& sheet) {
        return CardFace::Choose(card, still, portrait, ui, sheet);
    }
};

// Keeps the art the HUD lent the UI kit (the kit and both button sprites) as it is on
// construction and puts it back on destruction, whatever the test lent in between.
class HudArtGuard {
public:
    HudArtGuard()
        : art(HudTestAccess::Art()), button(Arena::Hud::ButtonArt), dark(Arena::Hud::ButtonDarkArt) {}
    ~HudArtGuard() {
        HudTestAccess::SetArt(art);
        Arena::Hud::ButtonArt = button;
        Arena::Hud::ButtonDarkArt = dark;
    }
    HudArtGuard(const HudArtGuard&) = delete;
    HudArtGuard& operator=(const HudArtGuard&) = delete;

private:
    Arena::ArtKit* art;
    Engine::SpritePtr button, dark;
};

} // namespace Quildor::Testing
