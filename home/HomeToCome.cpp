// Members of the areas still to be built that the shell already calls: the pass page and the
// wardrobe. Each does nothing and draws nothing yet; the pages' openers switch the tab, so that
// their signs lead where they will.
#include "engine/ui/Label.h"
#include "home/Home.h"

namespace Quildor::Arena {

void Home::OpenPass() {
    scrollToTier = 0;
    tab = PassTab;
    Redraw();
}

void Home::MatsuriPass(const ProfileView&) {}

void Home::OpenWardrobe() {
    tab = WardrobeTab;
    trying.reset();
    Redraw();
}

void Home::Wardrobe(const ProfileView&) {}

} // namespace Quildor::Arena
