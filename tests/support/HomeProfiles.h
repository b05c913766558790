#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Quildor::Testing {

// One card of a profile's collection, as the meta-game service sends it.
struct HomeCard {
    std::string id;
    bool owned = true;
    int count = 1;
    int level = 1;
    int nextCopies = 2; // 0: at the top level
    int nextCoins = 100;
    int unlockAt = 0;
};

// Profiles for the home screens' tests, tools and benchmarks, as JSON text: the meta-game
// service's standing profile with other cards or a wallet.
struct HomeProfiles {
    // The standing profile with this deck, this collection and these coins.
    static std::string WithCards(const std::vector<std::string>& deck, const std::vector<HomeCard>& cards,
                                 int64_t coins = 500);
    // The first `cards` cards of the card table (every playable one takes 24, the whole table 25),
    // eight of them in the deck; owned and not, with bars empty, part full and full, at the top
    // level, and waiting to be found or unlocked.
    static std::string Collection(int cards = 24);
    // The deck of Collection.
    static const std::vector<std::string>& CollectionDeck();
    // The standing profile linked to a wallet.
    static std::string Linked(const std::string& wallet);
};

} // namespace Quildor::Testing
