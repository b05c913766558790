#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "meta/ProfileView.h"

namespace Quildor::Arena {

// One cosmetic item of the catalogue or the wardrobe.
struct CosmeticView {
    std::string id;
    std::string kind; // "captain", "costume", "hall", "lantern", "emote", "portrait", "keepsake"
    std::string name;
    std::string target; // for a portrait: its card id
    std::string source; // "default", "pass-free", "pass-premium", or a shop source
    std::string season;
    int64_t priceGems = 0;  // 0 or less: not sold for gems
    int64_t priceCoins = 0; // 0 or less: not sold for coins
    bool nft = false;
    bool ready = false; // false: coming soon
    bool owned = false;
    bool worn = false;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("kind", s.kind);
        v("name", s.name);
        v("target", s.target);
        v("source", s.source);
        v("season", s.season);
        v("priceGems", s.priceGems);
        v("priceCoins", s.priceCoins);
        v("nft", s.nft);
        v("ready", s.ready);
        v("owned", s.owned);
        v("worn", s.worn);
    }
};

// The wardrobe. Its two arrays stay absent when a reply lacks them, unlike the other records'
// arrays: an absent `captains` means the three built-in captains, and an absent `items` must not
// replace the cached catalogue.
struct WardrobeView {
    std::optional<LookView> look;
    std::optional<std::vector<std::string>> captains;
    std::optional<std::vector<CosmeticView>> items;
    int64_t gems = 0;
    int64_t coins = 0;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("look", s.look);
        v("captains", s.captains);
        v("items", s.items);
        v("gems", s.gems);
        v("coins", s.coins);
    }
};

} // namespace Quildor::Arena
