#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Quildor::Arena {

// The drop odds of one chest kind.
struct OddsView {
    std::string id;
    std::string name;
    int32_t unlockMinutes = 0;
    int32_t cards = 0;
    int32_t coinsMin = 0;
    int32_t coinsMax = 0;
    int32_t guaranteeRarity = 0; // 0 Common, 1 Rare, 2 Epic, 3 Legendary; below 0: none
    std::vector<double> percent; // by rarity index

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("name", s.name);
        v("unlockMinutes", s.unlockMinutes);
        v("cards", s.cards);
        v("coinsMin", s.coinsMin);
        v("coinsMax", s.coinsMax);
        v("guaranteeRarity", s.guaranteeRarity);
        v("percent", s.percent);
    }
};

} // namespace Quildor::Arena
