// The UI kit's menu button and the button art the HUD lends the kit.
#include <utility>

#include "hud/Hud.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {
namespace {

// Exactly the colour, give or take float noise: the squared channel differences sum below 1e-10.
bool Same(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

} // namespace

void Hud::LendArt(ArtKit& kit) {
    ButtonArt = kit.Ui("button-red");
    ButtonDarkArt = kit.Ui("button-dark");
    art = &kit;
}

std::shared_ptr<Ui::Button> Hud::MenuButton(std::string text, Color color, std::function<void()> onClick) {
    auto button = Ui::Make<Ui::Button>(std::move(text), std::move(onClick));
    Ui::Style& s = button->Style();
    s.FontSize = 52;
    s.Width = 700;
    s.TextColor = Color{1, 0.96f, 0.88f, 1};
    s.FontStyle = Ui::FontStyle::Normal;
    s.OutlineWidth = 1.5f;
    s.OutlineColor = Color{0.2f, 0.06f, 0.06f, 0.8f};
    s.TextShadow = Ui::TextShadow{{0, 3}, 2, {0, 0, 0, 0.45f}};
    s.BackgroundColor = color;
    s.Padding.Top = 24;
    s.Padding.Bottom = 28;
    s.Margin.Top = 14;
    s.Margin.Bottom = 14;
    s.SetBorderWidth(0);
    s.SetRadius(28);
    // Read at every build: a button made before the HUD lent the art stays flat.
    const SpritePtr& pic = Same(color, EnergyColor) ? ButtonArt : ButtonDarkArt;
    if (pic) {
        s.BackgroundImage = Ui::Image::Of(pic);
        s.BackgroundColor = Color::Clear();
        s.SetRadius(0);
        Slice(*button, pic);
    }
    return button;
}

} // namespace Quildor::Arena
