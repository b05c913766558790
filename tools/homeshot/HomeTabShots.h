#pragma once
// The home shots of the Cards tab (a deck card selected with its plate), the wallet overlay (the
// code card, the expiry card, the sign-out question) and the Battle tab (the hero mid-hop, two
// captains with their arrows), each without and with the fixture art.
#include <string>
#include <vector>

#include "tests/support/HomeFixtureArt.h"
#include "tests/support/HomeProfiles.h"
#include "tools/homeshot/HomeStage.h"

namespace Quildor::Tools {

namespace HomeTabMoments {

using Access = Testing::HomeTestAccess;

// The profile of every playable card, on the Cards tab, with the deck's oni (a full bar)
// selected.
inline void CardsTab(Testing::HomeRig& rig) {
    rig.Meta().Service().Reply("GET /api/profile",
                               {200, Testing::HomeProfiles::Collection(24), "application/json", 0});
    rig.Meta().Api().Refresh();
    rig.Pump();
    Access::ShowTab(rig.Home(), 1);
    if (Engine::Ui::Element* oni = rig.Find("tile-oni")) rig.Tap(*oni);
    rig.Frames(0.5f);
}

// Frames in which every poll the overlay asks for is answered at once.
inline void Answering(Testing::HomeRig& rig, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5f); ++i) {
        rig.Frame(0.1f);
        if (Access::WalletAsking(rig.Home())) rig.Pump();
    }
}

inline void WalletCode(Testing::HomeRig& rig) {
    Access::StartWalletSignIn(rig.Home());
    rig.Pump();
    Answering(rig, 1.5f);
}

inline void WalletExpired(Testing::HomeRig& rig) {
    rig.Meta().Service().ReplyOnce("GET /api/auth/device/*",
                                   {200, R"({"status":"expired"})", "application/json", 0});
    Access::StartWalletSignIn(rig.Home());
    rig.Pump();
    Answering(rig, 5.5f);
}

inline void SignOutQuestion(Testing::HomeRig& rig) {
    Access::ConfirmSignOut(rig.Home());
    rig.Frames(0.7f);
}

// A tap on the hero, a quarter second later: near the top of its hop.
inline void HeroHop(Testing::HomeRig& rig) {
    rig.Frames(1.2f);
    if (Engine::Ui::Element* hero = rig.Find("hero")) rig.Tap(*hero);
    rig.Frames(0.25f);
}

// Key art for oni and tanuki: the next captain's still behind the tab, the arrows and the name.
inline void Captains(Testing::HomeRig& rig) {
    Access::ChangeCaptain(rig.Home(), 1);
    rig.Frames(0.2f);
}

inline std::vector<std::string> With(std::vector<std::string> names, bool art) {
    if (art)
        names.insert(names.end(), Testing::HomeFixtureArt::Names().begin(),
                     Testing::HomeFixtureArt::Names().end());
    return names;
}

} // namespace HomeTabMoments

inline std::vector<HomeStage::Shot> HomeStage::TabShots() {
    namespace M = HomeTabMoments;
    std::vector<Shot> out;
    for (bool art : {false, true}) {
        const std::string suffix = art ? "-art" : "";
        out.push_back({"cards" + suffix, Moment::Reached, true, art, {}, M::CardsTab});
        out.push_back({"wallet-code" + suffix, Moment::Reached, true, art, {}, M::WalletCode});
        out.push_back({"wallet-expired" + suffix, Moment::Reached, true, art, {}, M::WalletExpired});
        out.push_back({"sign-out" + suffix, Moment::Reached, true, art, {}, M::SignOutQuestion});
        out.push_back(
            {"hero-hop" + suffix, Moment::Reached, true, true, M::With({"hero-kitsune"}, art), M::HeroHop});
        out.push_back({"captains" + suffix, Moment::Reached, true, true,
                       M::With({"home-key-oni", "home-key-tanuki"}, art), M::Captains});
    }
    return out;
}

} // namespace Quildor::Tools
