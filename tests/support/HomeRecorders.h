#pragma once
#include <string>
#include <utility>
#include <vector>

#include "home/Home.h"

namespace Quildor::Testing {

// The home screens' owner for tests: every call, in order, as "battle", "practice",
// "server <url>" or "hero".
struct RecordingHomeHandler : Arena::Home::IHandler {
    std::vector<std::string> Calls;
    void Battle() override { Calls.emplace_back("battle"); }
    void Practice() override { Calls.emplace_back("practice"); }
    void ServerChanged(const std::string& url) override { Calls.push_back("server " + url); }
    void HeroTapped() override { Calls.emplace_back("hero"); }
};

// A sound hook that keeps every (sound id, volume) it is asked to play.
struct RecordingSfx {
    std::vector<std::pair<int, float>> Played;
    Arena::Home::SfxHook Hook() {
        return [this](int id, float volume) { Played.emplace_back(id, volume); };
    }
};

} // namespace Quildor::Testing
