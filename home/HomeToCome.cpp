// Members of the areas still to be built that the shell already calls: the wardrobe. Each does
// nothing and draws nothing yet; the page's opener switches the tab, so that its sign leads
// where it will.
#include "engine/ui/Label.h"
#include "home/Home.h"

namespace Quildor::Arena {

void Home::OpenWardrobe() {
    tab = WardrobeTab;
    trying.reset();
    Redraw();
}

void Home::Wardrobe(const ProfileView&) {}

} // namespace Quildor::Arena
