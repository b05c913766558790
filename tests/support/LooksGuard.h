#pragma once
#include <map>
#include <string>
#include <vector>

#include "meta/ProfileView.h"
#include "render/Looks.h"

namespace Quildor::Testing {

// Keeps the seats' looks (both sides, the emote wheel, the card portraits) as they are on
// construction and puts them back on destruction, whatever the test set in between.
class LooksGuard {
public:
    LooksGuard()
        : own(Arena::Looks::Own), enemy(Arena::Looks::Enemy), wheel(Arena::Looks::Wheel),
          portraits(Arena::Looks::Portraits()) {}
    ~LooksGuard() {
        Arena::Looks::Own = own;
        Arena::Looks::Enemy = enemy;
        // The portraits go back the way a profile brings them, as "cardId:itemId" entries.
        Arena::ProfileView profile;
        profile.look.emplace();
        for (const auto& [card, item] : portraits) profile.look->portraits.push_back(card + ":" + item);
        Arena::Looks::FromProfile(&profile);
        Arena::Looks::Wheel = wheel;
    }
    LooksGuard(const LooksGuard&) = delete;
    LooksGuard& operator=(const LooksGuard&) = delete;

private:
    Arena::Looks::Side own, enemy;
    std::vector<std::string> wheel;
    std::map<std::string, std::string, std::less<>> portraits;
};

} // namespace Quildor::Testing
