#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The meta-game service's records. Public fields are the JSON keys, in the order the service's
// schema gives them; each record's Fields lists them in that order for the JSON reader and writer.

namespace Quildor::Arena {

// One card of the player's collection.
struct CardView {
    std::string id;
    std::string rarity;
    int32_t cost = 0;
    int32_t count = 0;
    int32_t level = 0;
    int32_t nextCopies = 0; // 0 or less: the card is at its top level
    int32_t nextCoins = 0;
    int32_t unlockAt = 0; // online matches after which a card not owned unlocks; 0 or less: never
    bool owned = false;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("rarity", s.rarity);
        v("cost", s.cost);
        v("count", s.count);
        v("level", s.level);
        v("nextCopies", s.nextCopies);
        v("nextCoins", s.nextCoins);
        v("unlockAt", s.unlockAt);
        v("owned", s.owned);
    }
};

// One chest slot.
struct ChestView {
    int32_t slot = 0;
    int32_t openGems = 0;
    std::string kind; // empty: the slot is empty
    std::string name;
    int64_t secondsLeft = 0; // below 0 locked, 0 ready, above 0 seconds until ready
    int64_t readyAt = 0;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("slot", s.slot);
        v("openGems", s.openGems);
        v("kind", s.kind);
        v("name", s.name);
        v("secondsLeft", s.secondsLeft);
        v("readyAt", s.readyAt);
    }
};

// The worn look.
struct LookView {
    std::string captain; // empty stands for "kitsune"
    std::string costume;
    std::string hall;
    std::string lantern;
    std::vector<std::string> emotes;    // the emote wheel, in the order of its places
    std::vector<std::string> portraits; // each "cardId:itemId"

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("captain", s.captain);
        v("costume", s.costume);
        v("hall", s.hall);
        v("lantern", s.lantern);
        v("emotes", s.emotes);
        v("portraits", s.portraits);
    }
};

// The season pass in short.
struct PassSummary {
    std::string season;
    std::string name;
    bool running = false;
    bool premium = false;
    int32_t stamps = 0;
    int32_t tier = 0;
    int32_t tiers = 0;
    int32_t stampsPerTier = 0;
    int32_t claimable = 0;
    int64_t endsAt = 0;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("season", s.season);
        v("name", s.name);
        v("running", s.running);
        v("premium", s.premium);
        v("stamps", s.stamps);
        v("tier", s.tier);
        v("tiers", s.tiers);
        v("stampsPerTier", s.stampsPerTier);
        v("claimable", s.claimable);
        v("endsAt", s.endsAt);
    }
};

// The player's profile.
struct ProfileView {
    std::string id;
    std::string name;
    std::string nextChest;
    std::string wallet; // empty for a guest account
    int32_t trophies = 0;
    int32_t bestTrophies = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t draws = 0;
    int64_t coins = 0;
    int64_t gems = 0;
    int64_t now = 0; // service time of the reply, in milliseconds
    std::vector<std::string> deck;
    std::vector<CardView> cards;
    std::vector<ChestView> chests;
    std::optional<LookView> look;
    std::optional<PassSummary> pass;

    // The first card of the collection with this id (exact comparison), or none.
    std::optional<CardView> Card(std::string_view cardId) const;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("name", s.name);
        v("nextChest", s.nextChest);
        v("wallet", s.wallet);
        v("trophies", s.trophies);
        v("bestTrophies", s.bestTrophies);
        v("wins", s.wins);
        v("losses", s.losses);
        v("draws", s.draws);
        v("coins", s.coins);
        v("gems", s.gems);
        v("now", s.now);
        v("deck", s.deck);
        v("cards", s.cards);
        v("chests", s.chests);
        v("look", s.look);
        v("pass", s.pass);
    }
};

} // namespace Quildor::Arena
