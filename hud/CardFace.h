#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gfx/Color.h"
#include "engine/gfx/Sprite.h"
#include "render/ArtKit.h"
#include "sim/Rarity.h"

namespace Quildor::Testing {
struct HudTestAccess;
} // namespace Quildor::Testing

namespace Quildor::Arena {

// The one widget that draws a card wherever a card is shown: a frame in the card's rarity colour
// over its card back, the card's art (a painted portrait, an animated sheet or a still picture),
// the cost seal, the anti-air badge, sparkles, a passing shine, and on demand a veil, a glow or a
// blacked-out art. Every inner measure is a fraction of the size given at construction. Main
// thread only.
class CardFace final {
public:
    // Seconds per frame of a card's animated sheet.
    static constexpr float FrameTime = 0.2f;

private:
    friend struct Testing::HudTestAccess;

    // What a face shows for one card, as the choice of Set makes it.
    struct Look {
        bool Spell = false;
        bool AntiAir = false;     // the anti-air badge shows
        SpritePtr Picture;        // a painted picture (portrait or spell picture) for the art layer
        Frames Sheet;             // without one: the animated sheet, never an empty list
        SpritePtr Still;          // without either: the caller's still, on the art layer or the overlay
        bool FlyingShell = false; // the still rides the overlay and the art layer stays empty
        Color Edge;               // the rarity colour
        SpritePtr Back;           // the card back; null: the vignette, tinted BackTint
        Color BackTint;
        Color BackColor; // shows where the back is transparent
        std::string Cost;
        bool Sparkle = false;
        Color SparkColor;
    };
    using UiLookup = std::function<SpritePtr(std::string_view name)>;
    using SheetLookup = std::function<Frames(std::string_view id)>;
    // The look of card index `card` (checked by the card table) with the caller's still picture
    // and, when given, a portrait to show instead of the equipped one (empty: none), with the UI
    // sprites and sheets from the lookups, asked in the order the face needs them.
    static Look Choose(int card, const SpritePtr& still, std::optional<std::string_view> portrait,
                       const UiLookup& ui, const SheetLookup& sheet);

    // A fixed hash of n onto [0, 1), so every face has the same sparkle pattern.
    static float Hash(int n);
    // The card-back sprite name of a rarity: "card-back-" and its name in lower case.
    static std::string Back(Sim::Rarity r);

    // How many faces were made so far; staggers their first shines.
    static inline std::int32_t made = 0;
};

} // namespace Quildor::Arena
