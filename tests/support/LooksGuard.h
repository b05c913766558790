#pragma once
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "meta/ProfileView.h"
#include "render/Looks.h"

namespace Quildor::Testing {

// What the seats' looks hold at one moment: both sides, the emote wheel and the card portraits.
struct LooksState {
    Arena::Looks::Side Own, Enemy;
    std::vector<std::string> Wheel;
    std::map<std::string, std::string, std::less<>> Portraits;

    static LooksState Now() {
        return {Arena::Looks::Own, Arena::Looks::Enemy, Arena::Looks::Wheel, Arena::Looks::Portraits()};
    }
    // Makes this the looks' state.
    void Apply() const {
        Arena::Looks::Own = Own;
        Arena::Looks::Enemy = Enemy;
        // The portraits go back the way a profile brings them, as "cardId:itemId" entries.
        Arena::ProfileView profile;
        profile.look.emplace();
        for (const auto& [card, item] : Portraits) profile.look->portraits.push_back(card + ":" + item);
        Arena::Looks::FromProfile(&profile);
        Arena::Looks::Wheel = Wheel;
    }
    bool operator==(const LooksState&) const = default;

    friend std::ostream& operator<<(std::ostream& out, const LooksState& s) {
        const auto side = [&](const Arena::Looks::Side& x) -> std::ostream& {
            return out << "{" << x.Captain << ", " << x.Costume << ", " << x.Hall << ", " << x.Lantern << "}";
        };
        out << "own ";
        side(s.Own) << " enemy ";
        side(s.Enemy) << " wheel {";
        for (const std::string& e : s.Wheel) out << " " << e;
        out << " } portraits {";
        for (const auto& [card, item] : s.Portraits) out << " " << card << ":" << item;
        return out << " }";
    }
};

// Keeps the seats' looks as they are on construction and puts them back on destruction, whatever
// the test set in between.
class LooksGuard {
public:
    LooksGuard() : kept(LooksState::Now()) {}
    ~LooksGuard() { kept.Apply(); }
    LooksGuard(const LooksGuard&) = delete;
    LooksGuard& operator=(const LooksGuard&) = delete;

private:
    LooksState kept;
};

} // namespace Quildor::Testing
