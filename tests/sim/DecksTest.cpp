/*
 * Checks the fixed decks and the deck helpers that turn card ids into the index lists a match is
 * dealt from. Fixed decks are tables of string ids, so the tests translate them through
 * Cards::IndexOf or compare them with Cards::Get(...).Id. Where a deck depends on chance, the
 * tests compare the state of a second generator with the same seed, since an extra draw would
 * shift whatever is drawn from it afterwards.
 */
#include "sim/Decks.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "sim/Cards.h"

namespace Quildor::Sim {
namespace {

TEST(Decks, EveryFixedDeckIsEightDistinctPlayableCards) {
    // Pointers let the two teaching decks and the nested bot decks share one loop without copying
    // the arrays.
    std::vector<const Decks::IdDeck*> all = {&Decks::TeachGround, &Decks::TeachAir};
    for (const auto& level : Decks::BotDecks)
        for (const auto& deck : level) all.push_back(&deck);
    for (const Decks::IdDeck* ids : all) {
        std::set<int> cards;
        for (std::string_view id : *ids) {
            const int card = Cards::IndexOf(id);
            EXPECT_FALSE(Cards::Get(card).Hidden) << id;
            cards.insert(card);
        }
        // A set drops repeats, so a size of 8 means no card occurs twice. A failure prints the
        // deck's first id to tell which deck it was.
        EXPECT_EQ(cards.size(), 8u) << (*ids)[0];
    }
}

TEST(Decks, ForBotClampsTheLevelAndDrawsOnce) {
    struct Case {
        int level, usedLevel;
    };
    // Levels run from 0 to 2. Anything outside goes to the nearer end: -4 uses level 0 and 9 uses
    // level 2.
    const Case cases[] = {{-4, 0}, {0, 0}, {1, 1}, {2, 2}, {9, 2}};
    for (const Case& c : cases) {
        for (std::uint32_t seed : {1u, 2u, 3u, 12345u}) {
            // Both generators start alike. The reference makes the single Below(3) draw that picks
            // one of the level's three decks, so equal states afterwards show that ForBot drew
            // exactly as much.
            Rng rng(seed), reference(seed);
            const int number = reference.Below(3);
            const std::vector<int> deck = Decks::ForBot(c.level, rng);
            EXPECT_EQ(rng.State, reference.State) << "level " << c.level << " drew more than once";
            const auto& ids =
                Decks::BotDecks[static_cast<std::size_t>(c.usedLevel)][static_cast<std::size_t>(number)];
            ASSERT_EQ(deck.size(), 8u);
            for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(Cards::Get(deck[i]).Id, ids[i]);
        }
    }
}

TEST(Decks, FirstLevelZeroBotDecksAsIndices) {
    // The decks the reference seed-12345 match is built from.
    const std::vector<int> first = {0, 1, 3, 4, 17, 6, 20, 2};
    const std::vector<int> second = {5, 3, 2, 11, 9, 18, 20, 21};
    std::vector<int> got[2];
    for (int n = 0; n < 2; ++n)
        for (std::string_view id : Decks::BotDecks[0][static_cast<std::size_t>(n)])
            got[n].push_back(Cards::IndexOf(id));
    EXPECT_EQ(got[0], first);
    EXPECT_EQ(got[1], second);
}

TEST(Decks, DescribeJoinsIds) {
    const std::vector<int> deck = {0, 1, 3, 4, 17, 6, 20, 2};
    EXPECT_EQ(Decks::Describe(deck),
              "bake-zori, kamaitachi, kappa, kasa-obake, taiko-tower, tanuki, hanabi, yosuzume");
    EXPECT_EQ(Decks::Describe(std::vector<int>{}), "");
    EXPECT_EQ(Decks::Describe(std::vector<int>{3}), "kappa");
    // Index 99 names no card, so it is written as its number instead of failing.
    EXPECT_EQ(Decks::Describe(std::vector<int>{3, 99}), "kappa, 99");
}

TEST(Decks, AntiAirCount) {
    EXPECT_EQ(Decks::AntiAirCount(std::vector<int>{0, 1, 3, 4, 17, 6, 20, 2}), 2); // kappa, yosuzume
    EXPECT_EQ(Decks::AntiAirCount(std::vector<int>{0, 1, 4, 20}), 0);
    EXPECT_EQ(Decks::AntiAirCount(std::vector<int>{}), 0);
}

// Two hundred seeds stand in for a proof: each deck must have eight distinct visible cards, at
// least one spell and at least MinAntiAir cards that count as anti-air.
TEST(Decks, RandomDecksKeepTheRuleAndFollowTheGenerator) {
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        Rng rng(seed);
        const std::vector<int> deck = Decks::Random(rng);
        ASSERT_EQ(deck.size(), 8u);
        EXPECT_EQ(std::set<int>(deck.begin(), deck.end()).size(), 8u) << "seed " << seed;
        EXPECT_TRUE(std::none_of(deck.begin(), deck.end(), [](int c) { return Cards::Get(c).Hidden; }));
        EXPECT_TRUE(std::any_of(deck.begin(), deck.end(),
                                [](int c) { return Cards::Get(c).Kind == CardKind::Spell; }))
            << "seed " << seed;
        EXPECT_GE(Decks::AntiAirCount(deck), Decks::MinAntiAir) << "seed " << seed;
        // A fresh generator with the same seed must give the same deck in the same order and stop
        // at the same state, so Random may depend on nothing but the generator.
        Rng again(seed);
        EXPECT_EQ(Decks::Random(again), deck);
        EXPECT_EQ(again.State, rng.State);
    }
}

} // namespace
} // namespace Quildor::Sim
