#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gfx/Color.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/Element.h"
#include "engine/ui/Label.h"
#include "render/ArtKit.h"
#include "sim/Rarity.h"

namespace Quildor::Testing {
struct HudTestAccess;
} // namespace Quildor::Testing

namespace Quildor::Arena {

namespace Ui = Engine::Ui;

// The one widget that draws a card wherever a card is shown: a frame in the card's rarity colour
// over its card back, the card's art (a painted portrait, an animated sheet that blends from frame
// to frame, or a still picture), the cost seal, the anti-air badge, rising sparkles on spells and
// legendary cards, a shine that sweeps across every few seconds, and on demand a veil, a glow or
// a blacked-out art. A fixed tree of 18 elements sized by the caller: every inner measure is a
// fraction of the width or height given at construction. The owner animates it once a frame; the
// face never reads a clock. Main thread only.
class CardFace final {
public:
    // Seconds per frame of a card's animated sheet.
    static constexpr float FrameTime = 0.2f;

    // The face's root. The caller adds it to its layout and may place, scale or turn it, and may
    // register pointer handlers on it (it takes the pointer; everything inside lets it through).
    const std::shared_ptr<Ui::Element> El;
    // The card index last given to Set; -2 until the first.
    std::int32_t Card = -2;

    CardFace(float width, float height, ArtKit& kit);
    CardFace(const CardFace&) = delete;
    CardFace& operator=(const CardFace&) = delete;

    // Shows card index `card` of the card table with `still`, the card-art provider's picture of it
    // (may be none), and `portrait`, when given, the portrait sprite to show instead of the
    // equipped one (empty: none). Restarts the art animation, so callers set only a new card.
    void Set(int card, ArtKit& kit, SpritePtr still, std::optional<std::string_view> portrait = std::nullopt);
    // Advances by dt seconds of real time; speed scales the art and the sparkles, not the shine.
    void Animate(float dt, float speed = 1);
    // The dark veil of a card that cannot be afforded.
    void Dim(bool on);
    // The frame brightened toward white while the card is held; Set takes it off.
    void Glow(bool on);
    // The art blacked out and the cost seal and sparkles hidden (a card not owned); off brings art
    // and seal back, the sparkles come back with the next Set.
    void Locked(bool on);
    void HideCost();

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

    // Puts sheet frame f on the art layer and the next one on the blend layer.
    void Show(int f);
    // A fixed hash of n onto [0, 1), so every face has the same sparkle pattern.
    static float Hash(int n);
    // The card-back sprite name of a rarity: "card-back-" and its name in lower case.
    static std::string Back(Sim::Rarity r);

    static constexpr int SparkCount = 7;

    Ui::ElementPtr art;     // the art layer
    Ui::ElementPtr blend;   // over it, the next sheet frame fading in
    Ui::ElementPtr overlay; // the flying shell (one spell)
    Ui::ElementPtr shade;   // dark fade over the lower card
    Ui::ElementPtr dim;     // the veil
    Ui::ElementPtr token;   // the cost seal
    Ui::ElementPtr shine;   // the shine band
    Ui::ElementPtr air;     // the anti-air badge
    std::array<Ui::ElementPtr, SparkCount> sparks;
    // Per sparkle: horizontal place, rise phase, wobble phase, speed.
    std::array<std::array<float, 4>, SparkCount> sparkData{};
    std::shared_ptr<Ui::Label> cost;
    float w, h;
    Frames frames;
    Color edge;
    Color sparkColor;
    float t = 0;       // the art's clock, restarted by Set
    float shineAt = 0; // seconds to the end of the next shine sweep, which fills its last 0.7 s
    std::int32_t shown = -1;
    bool spell = false;
    bool sparkle = false;
    bool flyingShell = false;
    bool painting = false;

    // How many faces were made so far; staggers their first shines.
    static inline std::int32_t made = 0;
};

} // namespace Quildor::Arena
