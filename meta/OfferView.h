#pragma once
#include <cstdint>
#include <string>

namespace Quildor::Arena {

// One shop offer.
struct OfferView {
    std::string id;
    std::string name;
    std::string kind; // "gems": a gem pack paid with real money
    int64_t priceIdr = 0;
    int64_t priceGems = 0;
    int64_t gems = 0;
    int64_t coins = 0;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("name", s.name);
        v("kind", s.kind);
        v("priceIdr", s.priceIdr);
        v("priceGems", s.priceGems);
        v("gems", s.gems);
        v("coins", s.coins);
    }
};

} // namespace Quildor::Arena
