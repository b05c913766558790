/*
 * Makes profile JSON for the home screens by editing the text of the standing profile from
 * MetaService. WithCards swaps in a deck, a card list and a coin balance, Collection feeds it a
 * fixed spread of card states, and Linked changes just the wallet. The edits search for exact
 * pieces of text rather than parse the JSON, so a change to the standing profile's keys, order or
 * values can stop them from matching, which throws a logic_error.
 */
#include "tests/support/HomeProfiles.h"

#include <algorithm>
#include <stdexcept>

#include "sim/Cards.h"
#include "tests/support/MetaService.h"

namespace Quildor::Testing {
namespace {

// Nothing is escaped, so the text must hold no quotes or backslashes.
std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string RarityName(Sim::Rarity r) {
    switch (r) {
        case Sim::Rarity::Rare:
            return "Rare";
        case Sim::Rarity::Epic:
            return "Epic";
        case Sim::Rarity::Legendary:
            return "Legendary";
        case Sim::Rarity::Common:
            break;
    }
    return "Common";
}

std::string CardJson(const HomeCard& c) {
    // Rarity and cost as the table has them; a card the table lacks reads as a common of cost 1.
    const Sim::CardDef* def = Sim::Cards::Find(c.id);
    return "{\"id\":" + Quoted(c.id) +
           ",\"rarity\":" + Quoted(RarityName(def ? def->Rarity : Sim::Rarity::Common)) +
           ",\"cost\":" + std::to_string(def ? def->Cost : 1) + ",\"count\":" + std::to_string(c.count) +
           ",\"level\":" + std::to_string(c.level) + ",\"nextCopies\":" + std::to_string(c.nextCopies) +
           ",\"nextCoins\":" + std::to_string(c.nextCoins) + ",\"unlockAt\":" + std::to_string(c.unlockAt) +
           ",\"owned\":" + (c.owned ? "true" : "false") + "}";
}

// Changes the first match only, and throws when there is none so that a test does not run on an
// unedited profile.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("the standing profile lacks " + from);
    text.replace(at, from.size(), to);
}

} // namespace

std::string HomeProfiles::WithCards(const std::vector<std::string>& deck, const std::vector<HomeCard>& cards,
                                    int64_t coins) {
    std::string p = MetaService::DefaultProfile();
    // The replaced span runs from the deck key up to the comma before the chests, so that comma
    // stays and the new middle must end without one.
    const auto from = p.find("\"deck\":"), to = p.find(",\"chests\":");
    if (from == std::string::npos || to == std::string::npos)
        throw std::logic_error("the standing profile moved");
    std::string middle = "\"deck\":[";
    for (std::size_t i = 0; i < deck.size(); ++i) middle += (i ? "," : "") + Quoted(deck[i]);
    middle += "],\"cards\":[";
    for (std::size_t i = 0; i < cards.size(); ++i) middle += (i ? "," : "") + CardJson(cards[i]);
    middle += "]";
    p.replace(from, to - from, middle);
    // The opening quote in the search text keeps it from matching the "nextCoins" keys of the
    // cards just inserted.
    Replace(p, "\"coins\":500", "\"coins\":" + std::to_string(coins));
    return p;
}

const std::vector<std::string>& HomeProfiles::CollectionDeck() {
    static const std::vector<std::string> deck{"kappa", "oni",    "tanuki",      "kitsune",
                                               "tengu", "hanabi", "taiko-tower", "yuki-onna"};
    return deck;
}

// The row notes fit a bar of (count - 1) / nextCopies, with count ahead of level in each row:
// kitsune has 2 copies and needs 4, so 1/4, and oni has (3 - 1) / 2, a full bar. A top-level card
// has 0 for both next values.
std::string HomeProfiles::Collection(int count) {
    // How each card stands, by id; the rest are owned at level 1 with one copy of two.
    const std::vector<HomeCard> special{
        {"kappa", true, 1, 3, 2, 100},         // empty bar
        {"oni", true, 3, 4, 2, 400},           // full bar
        {"tanuki", true, 6, 9, 0, 0},          // top level
        {"kitsune", true, 2, 2, 4, 200},       // a quarter
        {"tengu", true, 5, 2, 4, 1500},        // full, short of coins
        {"taiko-tower", true, 4, 3, 10, 300},  // under a third
        {"yosuzume", false, 0, 0, 2, 100, 20}, // unlocks after online matches
        {"nurikabe", false, 0, 0, 2, 100},     // not found yet
        {"rokurokubi", false, 0, 0, 2, 100, 40},
        {"chochin-obake", true, 7, 8, 0, 0},
        {"hitodama", false, 0, 0, 2, 100},
        {"kasa-obake", true, 2, 2, 2, 100},
    };
    std::vector<HomeCard> cards;
    // A negative count gives no cards and one beyond the table gives all of it. The deck is not
    // shortened to match.
    const int n = std::clamp(count, 0, Sim::Cards::Count);
    for (int i = 0; i < n; ++i) {
        const std::string& id = Sim::Cards::Get(i).Id;
        // Matching by id keeps each state with its card if the table is reordered.
        const auto s =
            std::find_if(special.begin(), special.end(), [&](const HomeCard& c) { return c.id == id; });
        cards.push_back(s != special.end() ? *s : HomeCard{id});
    }
    // With 800 coins oni's 400 can be paid but tengu's 1500 cannot, as its row needs.
    return WithCards(CollectionDeck(), cards, 800);
}

std::string HomeProfiles::Linked(const std::string& wallet) {
    std::string p = MetaService::DefaultProfile();
    Replace(p, "\"wallet\":\"\"", "\"wallet\":" + Quoted(wallet));
    return p;
}

} // namespace Quildor::Testing
