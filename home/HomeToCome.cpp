// Members of the areas still to be built that the shell already calls: the wallet overlay, the
// captain choice and hero, the Cards, Chests and Shop tabs, the loot reveal, the pass page and
// the wardrobe. Each does nothing and draws nothing yet; the pages' openers switch the tab, so
// that their signs lead where they will.
#include "engine/ui/Label.h"
#include "home/Home.h"

namespace Quildor::Arena {

void Home::WalletEntry(Engine::Ui::Element&, bool) {}

void Home::WalletTick(float) {}

void Home::CloseWallet() {
    wallet.signIn.reset();
    wallet.mode = WalletClosed;
    ++wallet.attempt;
    if (wallet.layer) wallet.layer->SetHidden(true);
}

void Home::StartLoop(bool) {}

void Home::AnimateHero(float) {}

void Home::BattleTab(const ProfileView*) {
    loop.hero = nullptr;
}

Home::ButtonPtr Home::Arrow(std::string glyph, std::function<void()> onClick) {
    return Engine::Ui::Make<Engine::Ui::Button>(std::move(glyph), std::move(onClick));
}

void Home::ChangeCaptain(int) {}

void Home::CardsTab(const ProfileView&) {}

void Home::ShopTab(const ProfileView&) {}

void Home::OrderPolled(const std::string&, const std::optional<std::string>&) {}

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
