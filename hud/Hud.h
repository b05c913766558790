#pragma once
// The battle HUD and the UI kit that every screen of the game is built with.
//
// File map (each file opens with a line saying what it holds; each area keeps its state in a
// nested struct of its own below, owned by its file):
//   HudKit.cpp         the kit's theme and shared helpers: Fill, Round, SetBorder, Text, Slice,
//                      StyleField, Plate, RarityColor, ShortName; the HUD's own Layer, Picture and
//                      EaseOutBack
//   HudKitButtons.cpp  MenuButton and the button art the HUD lends the kit
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/gfx/Color.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Vec2.h"
#include "engine/ui/Element.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextField.h"
#include "sim/Rarity.h"

namespace Quildor::Testing {
struct HudTestAccess;
} // namespace Quildor::Testing

namespace Quildor::Arena {

class ArtKit;
namespace Ui = Engine::Ui;
using Engine::Color;
using Engine::SpritePtr;
using Engine::TexturePtr;
using Engine::Vec2;

// The battle's on-screen interface. Its static UI kit (theme colours, text and button styles,
// plates, rarity colours, short names, easing) gives every screen of the game one look. The kit's
// helpers only style the elements they make or are given; none adds an element to a parent. All
// lengths are panel units, reference pixels of the 1080-wide portrait page, y down. Main thread
// only.
class Hud final {
public:
    // ---- UI kit (HudKit.cpp, HudKitButtons.cpp)

    // The dark plum of panels.
    static constexpr Color Panel{0.10f, 0.07f, 0.13f, 0.94f};
    // The accent colour: energy, accent buttons (a menu button of exactly this colour gets the red
    // button art).
    static constexpr Color EnergyColor{1, 0.55f, 0.28f, 1};

    // The UI sprites "button-red" and "button-dark", lent by the HUD when it is built; null before
    // that and when the resource is missing.
    static inline SpritePtr ButtonArt;
    static inline SpritePtr ButtonDarkArt;

    // Positions e absolutely with all four insets 0, so that it covers its parent.
    static void Fill(Ui::Element& e);
    // All four corner radii of e.
    static void Round(Ui::Element& e, float r);
    // All four border colours of e; the widths are the caller's.
    static void SetBorder(Ui::Element& e, Color c);
    // A label reading s in the kit's text style: centred, outlined and with a drop shadow that
    // grow with the size; the pointer passes through it.
    static std::shared_ptr<Ui::Label> Text(std::string s, float size, Color c);
    // A big themed button of the colour that calls onClick when clicked: the red button art for
    // exactly EnergyColor, the dark art for any other colour, a flat rounded box where the art is
    // missing (or no HUD lent it yet).
    static std::shared_ptr<Ui::Button> MenuButton(std::string text, Color color,
                                                  std::function<void()> onClick);
    // The nine-slice borders of e from the sprite's borders, in whole texels; nothing without one.
    static void Slice(Ui::Element& e, const SpritePtr& pic);
    // Styles the input box of a one-line text field (not the field around it).
    static void StyleField(Ui::TextField& field);
    // Turns e into a dark rounded plate with a faint warm border; always true.
    static bool Plate(Ui::Element& e);
    // The colour of a card rarity; any value outside Rare to Legendary reads as Common.
    static Color RarityColor(Sim::Rarity r);
    // The display name of a card, tower or item id: "-tower" dropped, dashes as spaces, the first
    // character upper-cased ("taiko-tower" reads "Taiko", "kasa-obake" "Kasa obake").
    static std::string ShortName(std::string_view id);

private:
    friend struct Testing::HudTestAccess;

    // ---- UI kit (HudKit.cpp, HudKitButtons.cpp)

    // The HUD's warm white for its own texts, and the end screen's spark tint.
    static constexpr Color Cream{1, 0.95f, 0.84f, 1};
    static constexpr Color Warm{1, 0.66f, 0.30f, 1};

    // The shared art kit, lent by the HUD when it is built (null before).
    static inline ArtKit* art = nullptr;
    // Lends the kit its art: the kit itself and the two button sprites looked up in it. The HUD's
    // constructor calls it, once; a second HUD would overwrite them.
    static void LendArt(ArtKit& kit);

    // An element stretched over its parent that the pointer passes through: a layer to stack
    // animated pieces in.
    static Ui::ElementPtr Layer();
    // An absolutely placed picture of w by h that the pointer passes through, showing the whole of
    // pic, else of tex (pic wins when both are given), aspect kept.
    static Ui::ElementPtr Picture(float w, float h, TexturePtr tex = nullptr, SpritePtr pic = nullptr);
    // A uniform scale and a rotation in degrees, for an element's scale and rotate styles.
    static Vec2 Uniform(float s) { return {s, s}; }
    static float Degrees(float d) { return d; }
    // The overshooting ease-out of pops: 0 at 0, 1 at 1, about 1.0998 near 0.58; k is already
    // clamped to 0..1.
    static float EaseOutBack(float k);
};

} // namespace Quildor::Arena
