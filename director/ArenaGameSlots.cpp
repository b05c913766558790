// What the home screens' and the HUD's buttons ask of the director: battle, practice, a new
// server, the hero, play again, cancel and the statistics.
#include <string>

#include "director/ArenaGame.h"
#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/net/Uri.h"
#include "meta/MetaApi.h"
#include "net/Wire.h"
#include "sound/Sound.h"

namespace Quildor::Arena {

void ArenaGame::Battle() {
    if (!meta->Profile()) {
        home->Toast(meta->Error().value_or("Still signing in\u2026"));
        meta->SignIn([](bool) {});
        return;
    }
    const int rules = meta->ServerRules();
    if (rules < 0 || rules == Sim::Net::Wire::RulesVersion) {
        home->Show(false);
        StartOnline(modes.serverUrl);
        return;
    }
    home->ShowUpdate(rules);
    meta->CheckVersion();
}

void ArenaGame::Practice() {
    hud->ShowMenu(false, "");
    home->Show(false);
    NewPractice(platform.TickCount ? platform.TickCount() : 0);
}

void ArenaGame::ServerChanged(const std::string& url) {
    if (!Allowed(*resources, url)) return;
    try {
        meta->SetServer(url);
    } catch (const Engine::UriFormatError&) {
        home->Toast("That is not a server address");
        return;
    }
    modes.serverUrl = url;
    platform.Settings.SetString("server", url);
    SaveSettings();
    meta->SignIn([this](bool ok) {
        home->Toast(ok ? std::string("Signed in to the new server") : meta->Error().value_or(""));
    });
}

void ArenaGame::HeroTapped() {
    sound->Shout(1);
    sound->Play(Sound::Whoosh, 0.6f);
}

void ArenaGame::PlayAgain() {
    // The tool runs play on at once; "-dragtest" alone goes home like the game itself.
    const bool tools = args.autoplay || args.snapshotPath || args.argUrl;
    if (tools && !modes.online) {
        NewPractice(platform.TickCount ? platform.TickCount() : 0);
        return;
    }
    LeaveOnline();
    if (tools) {
        hud->HideEnd();
        hud->ShowMenu(true, "");
        return;
    }
    GoHome();
}

void ArenaGame::Cancel() {
    LeaveOnline();
    GoHome();
}

void ArenaGame::ToggleStats() {
    tools.showStats = !tools.showStats;
}

} // namespace Quildor::Arena
