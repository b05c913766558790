#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "home/Home.h"

namespace Quildor::Testing {

// The home screens' owner for tests: every call, in order, as "battle", "practice",
// "server <url>" or "hero".
struct RecordingHomeHandler : Arena::Home::IHandler {
    std::vector<std::string> Calls;
    // Runs inside each call, after it was recorded: what a test checks at that moment.
    std::function<void(const std::string&)> During;

    void Battle() override { Record("battle"); }
    void Practice() override { Record("practice"); }
    void ServerChanged(const std::string& url) override { Record("server " + url); }
    void HeroTapped() override { Record("hero"); }

private:
    void Record(std::string call) {
        Calls.push_back(std::move(call));
        if (During) During(Calls.back());
    }
};

// A sound hook that keeps every (sound id, volume) it is asked to play.
struct RecordingSfx {
    std::vector<std::pair<int, float>> Played;
    Arena::Home::SfxHook Hook() {
        return [this](int id, float volume) { Played.emplace_back(id, volume); };
    }
};

} // namespace Quildor::Testing
