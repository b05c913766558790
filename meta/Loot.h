/*
 * Plain data for what a chest gave, where each type's Fields passes its members with their text
 * keys to a visitor; Self is deduced, so one list can serve both reading from and writing to an
 * object.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Quildor::Arena {

// One card of a chest's loot.
struct LootCard {
    std::string id;
    std::string rarity;
    int32_t count = 0;
    bool isNew = false;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("rarity", s.rarity);
        v("count", s.count);
        v("isNew", s.isNew);
    }
};

// What an opened chest gave.
struct Loot {
    std::string chest;
    int64_t coins = 0;
    std::vector<LootCard> cards;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("chest", s.chest);
        v("coins", s.coins);
        v("cards", s.cards);
    }
};

} // namespace Quildor::Arena
