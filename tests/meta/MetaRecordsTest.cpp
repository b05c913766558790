/*
 * Checks how the meta records turn into JSON through ToJson and back through FromJson. The writing
 * tests compare whole strings or key lists, so key order and the text given for unset fields are
 * part of the contract. The reading tests separate two outcomes: a missing or null field leaves
 * its default in place, while malformed text or a value of the wrong kind makes the whole read
 * give nothing. The tests share no state; each builds its own records and can run alone.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "meta/MetaBodies.h"
#include "meta/MetaJson.h"

namespace Quildor::Arena {
namespace {

using MetaJson::FromJson;
using MetaJson::ToJson;

// Strings are compared exactly, so reordering fields or adding whitespace fails here. Unset values
// differ by kind: an absent look is written as null, but absent captains and items are written as
// []. Since [] reads back as a present, empty list, writing a WardrobeView loses the difference
// between absent and empty.
TEST(MetaRecordsTest, BodiesWriteEveryFieldInDeclaredOrder) {
    OrderBody order;
    order.pack = "gems-small";
    EquipBody emote;
    emote.kind = "emote";
    emote.item = "wave";
    emote.slot = 2;
    DeckBody deck;
    deck.cards = {"oni-brute", "fox-fire"};

    struct Case {
        const char* name;
        std::string written;
        const char* expected;
    };
    const Case cases[] = {
        {"order keeps its sandbox provider", ToJson(order), R"({"pack":"gems-small","provider":"sandbox"})"},
        {"equip without card", ToJson(emote), R"({"kind":"emote","item":"wave","card":"","slot":2})"},
        {"empty equip", ToJson(EquipBody{}), R"({"kind":"","item":"","card":"","slot":0})"},
        {"deck", ToJson(deck), R"({"cards":["oni-brute","fox-fire"]})"},
        {"empty deck", ToJson(DeckBody{}), R"({"cards":[]})"},
        {"name", ToJson(NameBody{"Player"}), R"({"name":"Player"})"},
        {"absent arrays and records", ToJson(WardrobeView{}),
         R"({"look":null,"captains":[],"items":[],"gems":0,"coins":0})"},
        {"version default", ToJson(VersionView{}), R"({"rules":-1})"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.written, c.expected) << c.name;
}

TEST(MetaRecordsTest, ProfileWritesItsKeysInSchemaOrder) {
    ProfileView profile;
    // Both optionals are filled so that they are written as objects. An absent look would be null,
    // leaving no inner keys to list below.
    profile.look = LookView{};
    profile.pass = PassSummary{};
    // An ordered_json keeps keys in the order of the text; the plain json type would sort them and
    // hide a change of order.
    const auto json = nlohmann::ordered_json::parse(ToJson(profile));
    std::string keys;
    for (const auto& [key, value] : json.items()) keys += key + " ";
    EXPECT_EQ(keys,
              "id name nextChest wallet trophies bestTrophies wins losses draws coins gems now deck cards "
              "chests look pass ");
    std::string lookKeys;
    for (const auto& [key, value] : json["look"].items()) lookKeys += key + " ";
    EXPECT_EQ(lookKeys, "captain costume hall lantern emotes portraits ");
}

TEST(MetaRecordsTest, ReadingKeepsDefaultsForMissingKeysAndIgnoresUnknownOnes) {
    const auto version = FromJson<VersionView>("{}");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->rules, -1);
    const auto launch = FromJson<LaunchView>(R"({"live":true,"extra":{"nested":[1,2]}})");
    ASSERT_TRUE(launch);
    EXPECT_TRUE(launch->live);
    EXPECT_FALSE(FromJson<LaunchView>("{}")->live);
    EXPECT_EQ(FromJson<OrderBody>("{}")->provider, "sandbox");

    // The unknown key "surprise" must not make the read fail, and the fields left out must stay
    // empty or absent.
    const auto profile = FromJson<ProfileView>(R"({"id":"p1","name":"Aki","coins":12,"surprise":"x"})");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->id, "p1");
    EXPECT_EQ(profile->coins, 12);
    EXPECT_TRUE(profile->deck.empty());
    EXPECT_TRUE(profile->cards.empty());
    EXPECT_FALSE(profile->look);
    EXPECT_FALSE(profile->pass);
    EXPECT_FALSE(profile->Card("oni-brute"));
}

TEST(MetaRecordsTest, NullReadsAsAbsent) {
    const auto profile = FromJson<ProfileView>(R"({"name":null,"look":null,"cards":null,"wins":null})");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->name, "");
    EXPECT_FALSE(profile->look);
    EXPECT_TRUE(profile->cards.empty());
}

TEST(MetaRecordsTest, CardLookupGivesTheFirstExactMatch) {
    // The list surrounds the right answer with near misses. "Oni-Brute" at level 9 comes earlier
    // but differs in case, and a duplicate id at level 3 comes later, so getting level 2 proves
    // both exact matching and first-wins.
    const auto profile = FromJson<ProfileView>(
        R"({"cards":[{"id":"fox-fire","level":1},{"id":"Oni-Brute","level":9},{"id":"oni-brute","level":2},
                     {"id":"oni-brute","level":3}]})");
    ASSERT_TRUE(profile);
    ASSERT_EQ(profile->cards.size(), 4u);
    ASSERT_TRUE(profile->Card("oni-brute"));
    EXPECT_EQ(profile->Card("oni-brute")->level, 2);
    EXPECT_FALSE(profile->Card("oni"));
    EXPECT_FALSE(profile->Card(""));
}

TEST(MetaRecordsTest, WardrobeArraysStayAbsentWhenTheReplyLacksThem) {
    const auto absent = FromJson<WardrobeView>(R"({"gems":3})");
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent->captains);
    EXPECT_FALSE(absent->items);

    const auto empty = FromJson<WardrobeView>(R"({"captains":[],"items":[]})");
    ASSERT_TRUE(empty);
    // This tests that the optional holds a list, not that the list has elements; it must pass
    // before the list is dereferenced.
    ASSERT_TRUE(empty->captains);
    EXPECT_TRUE(empty->captains->empty());
    ASSERT_TRUE(empty->items);
    EXPECT_TRUE(empty->items->empty());
}

TEST(MetaRecordsTest, NumbersKeepTheirFullRange) {
    // The coins value is 2^53 + 1, which a double cannot hold: a read that went through one would
    // give 9007199254740992. The other values sit on the limits of 64-bit and 32-bit signed
    // integers.
    const auto profile = FromJson<ProfileView>(
        R"({"coins":9007199254740993,"gems":-9223372036854775808,"trophies":2147483647,"losses":-2147483648})");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->coins, 9007199254740993LL);
    EXPECT_EQ(profile->gems, INT64_MIN);
    EXPECT_EQ(profile->trophies, INT32_MAX);
    EXPECT_EQ(profile->losses, INT32_MIN);
    // A number written with a decimal point is accepted for an integer field when its value is
    // whole; 3.5 is refused in the next test.
    EXPECT_EQ(FromJson<VersionView>(R"({"rules":7.0})")->rules, 7);
    const auto odds = FromJson<OddsView>(R"({"percent":[70,25.5,4,0.5]})");
    ASSERT_TRUE(odds);
    EXPECT_EQ(odds->percent, (std::vector<double>{70, 25.5, 4, 0.5}));
}

TEST(MetaRecordsTest, TextsThatAreNotTheRecordReadAsNothing) {
    const char* versions[] = {
        "",                        // empty
        "not json",                // malformed
        "{\"rules\":",             // cut short
        "[]",                      // an array, not an object
        "\"text\"",                // a bare string
        R"({"rules":"3"})",        // a number written as text
        R"({"rules":3.5})",        // a fraction
        R"({"rules":4294967296})", // beyond 32 bits
        R"({"rules":true})",       // a boolean
        "{\"rules\":1}\xff",       // trailing garbage
    };
    // Out-of-range numbers must be refused, not wrapped: 4294967296 is 2^32, and its low 32 bits
    // would read as a believable 0.
    for (const char* text : versions) EXPECT_FALSE(FromJson<VersionView>(text)) << text;

    // One bad value at any of these depths discards the whole profile instead of falling back to
    // that field's default. In the last case \xc3 opens a two-byte UTF-8 sequence, but \x28 is not
    // a continuation byte.
    const char* profiles[] = {
        R"({"look":[]})",                 // a nested record of the wrong kind
        R"({"deck":"oni-brute"})",        // an array of the wrong kind
        R"({"deck":["oni-brute",3]})",    // an element of the wrong kind
        R"({"cards":[{"level":"two"}]})", // a field deep inside
        "{\"name\":\"\xc3\x28\"}",        // text that is not UTF-8
    };
    for (const char* text : profiles) EXPECT_FALSE(FromJson<ProfileView>(text)) << text;
}

TEST(MetaRecordsTest, ProfileSurvivesAWriteAndReadUnchanged) {
    ProfileView profile;
    profile.id = "acc-1";
    profile.name = "Hana \xe2\x9c\xbf";
    profile.gems = 1234567890123;
    profile.deck = {"a", "b"};
    CardView card;
    card.id = "fox-fire";
    card.owned = true;
    card.nextCopies = -1;
    profile.cards = {card};
    ChestView chest;
    chest.slot = 2;
    chest.secondsLeft = -1;
    profile.chests = {chest};
    LookView look;
    look.captain = "oni";
    look.emotes = {"wave", "cheer"};
    profile.look = look;

    const std::string text = ToJson(profile);
    const auto read = FromJson<ProfileView>(text);
    ASSERT_TRUE(read);
    // Comparing the two texts covers every written field at once, including those left at their
    // defaults.
    EXPECT_EQ(ToJson(*read), text);
    EXPECT_EQ(read->look->emotes[1], "cheer");
    EXPECT_EQ(read->chests[0].secondsLeft, -1);
}

TEST(MetaRecordsTest, WritingTextThatIsNotUtf8ReplacesItInsteadOfFailing) {
    // The byte \xff never occurs in UTF-8, and the JSON library's default dump throws on it. The
    // expected bytes ef bf bd encode U+FFFD, the replacement character. Reading is stricter:
    // invalid UTF-8 is refused there.
    const std::string written = ToJson(NameBody{"bad\xff"});
    EXPECT_EQ(written, "{\"name\":\"bad\xef\xbf\xbd\"}");
}

} // namespace
} // namespace Quildor::Arena
