/*
 * Makes decks of card indices, at random or from the fixed bot lists, and describes or measures
 * existing ones. Random choices draw from the caller's generator, so equal generator states give
 * equal decks.
 */
#include "sim/Decks.h"

#include <algorithm>

#include "sim/Cards.h"

namespace Quildor::Sim {

namespace {

bool InTable(int card) {
    return card >= 0 && card < Cards::Count;
}

} // namespace

// Spells count as no, as do numbers outside the table, so AntiAirCount accepts decks that were
// never checked.
bool Decks::HitsAir(int card) {
    if (!InTable(card)) return false;
    const CardDef& def = Cards::Get(card);
    return def.Kind != CardKind::Spell && def.Unit.has_value() && HasAny(def.Unit->Targets, Targets::Air);
}

int Decks::AntiAirCount(std::span<const int> deck) {
    return static_cast<int>(std::count_if(deck.begin(), deck.end(), [](int card) { return HitsAir(card); }));
}

std::vector<int> Decks::Random(Rng& rng) {
    const std::vector<int> playable = Cards::Playable();
    std::vector<int> pool;
    std::vector<int> deck;
    pool.reserve(playable.size());
    deck.reserve(8);
    // Redraws all eight cards until the deck holds a spell and enough anti-air cards, so the
    // number of draws taken from `rng` varies. The table must be able to meet both conditions, or
    // the loop would not end.
    for (;;) {
        pool = playable;
        deck.clear();
        for (int i = 0; i < 8; ++i) {
            const int at = rng.Below(static_cast<int>(pool.size()));
            deck.push_back(pool[static_cast<std::size_t>(at)]);
            // Removing the drawn card keeps duplicates out of the deck.
            pool.erase(pool.begin() + at);
        }
        const bool hasSpell = std::any_of(deck.begin(), deck.end(),
                                          [](int card) { return Cards::Get(card).Kind == CardKind::Spell; });
        if (hasSpell && AntiAirCount(deck) >= MinAntiAir) return deck;
    }
}

std::vector<int> Decks::ForBot(int level, Rng& rng) {
    // Levels outside the range use the nearest list: -1 becomes 0 and 7 becomes 2.
    const int clamped = std::clamp(level, 0, 2);
    const int number = rng.Below(3);
    const IdDeck& ids = BotDecks[static_cast<std::size_t>(clamped)][static_cast<std::size_t>(number)];
    std::vector<int> deck;
    deck.reserve(ids.size());
    // Throws std::invalid_argument if a list names a card the table lacks.
    for (std::string_view id : ids) deck.push_back(Cards::IndexOf(id));
    return deck;
}

std::string Decks::Describe(std::span<const int> deck) {
    std::string text;
    for (std::size_t i = 0; i < deck.size(); ++i) {
        if (i > 0) text += ", ";
        // A number that is not a card is shown as itself rather than read past the table.
        text += InTable(deck[i]) ? Cards::Get(deck[i]).Id : std::to_string(deck[i]);
    }
    return text;
}

} // namespace Quildor::Sim
