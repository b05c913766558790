// The button art the HUD lends the UI kit.
#include "hud/Hud.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {

void Hud::LendArt(ArtKit& kit) {
    ButtonArt = kit.Ui("button-red");
    ButtonDarkArt = kit.Ui("button-dark");
    art = &kit;
}

} // namespace Quildor::Arena
