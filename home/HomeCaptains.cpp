// The captain list: ids and names, the stored choice, and the captains that have key art.
#include <algorithm>

#include "engine/core/SettingsStore.h"
#include "home/Home.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {

std::string Home::ChosenCaptain(const Engine::SettingsStore& settings) {
    // The stored id names video files and goes online: only a known captain is taken.
    std::string stored = settings.GetString("captain", "kitsune");
    if (std::find(CaptainIds.begin(), CaptainIds.end(), stored) == CaptainIds.end()) return "kitsune";
    return stored;
}

std::vector<std::string> Home::Available() {
    std::vector<std::string> list;
    for (std::string_view id : CaptainIds) {
        if (kit.Ui("home-key-" + std::string(id))) list.emplace_back(id);
    }
    return list;
}

std::string Home::CaptainName(std::string_view id) {
    for (std::size_t i = 0; i < CaptainIds.size(); ++i) {
        if (CaptainIds[i] == id) return std::string(CaptainNames[i]);
    }
    return std::string(id);
}

} // namespace Quildor::Arena
