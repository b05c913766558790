/*
 * Pins down the text protocol's words and lines by comparing Wire's functions with literal
 * strings. Most tests walk a table of inputs and expected results, and the list tests also feed a
 * formatter's output back to its parser. Two policies run through them: numbers and lists that
 * don't parse throw std::invalid_argument, while names, ids and looks are never refused but
 * reduced to something that fits in one word. The tests share no state and can run in any order.
 */
#include "net/Wire.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Quildor::Sim::Net {
namespace {

using Words = std::vector<std::string>;

// White space at the ends goes first, including Unicode spaces, then the rest is cut at each
// U+0020. Two spaces in a row therefore give an empty word, as "tick  5" becomes "tick", "", "5",
// and the result has at least one word even for an empty line, so reading the first word needs no
// check.
TEST(WireSplit, TrimsThenSplitsAtEverySingleSpace) {
    struct Case {
        std::string line;
        Words words;
    };
    const Case cases[] = {
        {"", {""}},
        {"   ", {""}},
        {"queued", {"queued"}},
        {"tick 5 -", {"tick", "5", "-"}},
        {"  tick 5  ", {"tick", "5"}},
        {"\ttick 5\r\n", {"tick", "5"}},
        {"tick  5", {"tick", "", "5"}},
        {"a b ", {"a", "b"}},
        {"\xC2\xA0"
         "peer gone\xE3\x80\x80",
         {"peer", "gone"}},        // no-break and ideographic spaces
        {"a\tb c", {"a\tb", "c"}}, // only U+0020 separates words
    };
    for (const Case& c : cases) EXPECT_EQ(Wire::Split(c.line), c.words) << '"' << c.line << '"';
}

// The same text goes through three readers: signed 32-bit, signed 64-bit and unsigned 32-bit.
// White space around the number, a leading plus and leading zeros are accepted; anything else that
// isn't a digit is refused.
TEST(WireNumbers, ReadsPlainDecimalWithinEachWidth) {
    // The expected values are held in 64 bits because that covers the ranges of all three readers,
    // and an absent value means the reader must throw.
    struct Case {
        std::string text;
        std::optional<std::int64_t> asInt, asLong, asUInt; // none: the reader throws
    };
    constexpr std::int64_t IntMax = std::numeric_limits<int>::max();
    constexpr std::int64_t IntMin = std::numeric_limits<int>::min();
    // The values step across each limit: 2147483648 is one too many for Int but fits the other
    // two, and 4294967296 fits Long alone. The 5000 nines check that a very long number is refused
    // instead of wrapping round. The last case passes its length explicitly, since a plain literal
    // would end at the zero byte and test just "1".
    const Case cases[] = {
        {"0", 0, 0, 0},
        {"42", 42, 42, 42},
        {"-7", -7, -7, std::nullopt},
        {"+7", 7, 7, 7},
        {"-0", 0, 0, 0},
        {" 12\t", 12, 12, 12},
        {"007", 7, 7, 7},
        {"2147483647", IntMax, IntMax, IntMax},
        {"-2147483648", IntMin, IntMin, std::nullopt},
        {"2147483648", std::nullopt, 2147483648LL, 2147483648LL},
        {"4294967295", std::nullopt, 4294967295LL, 4294967295LL},
        {"4294967296", std::nullopt, 4294967296LL, std::nullopt},
        {"9223372036854775807", std::nullopt, std::numeric_limits<std::int64_t>::max(), std::nullopt},
        {"-9223372036854775808", std::nullopt, std::numeric_limits<std::int64_t>::min(), std::nullopt},
        {"9223372036854775808", std::nullopt, std::nullopt, std::nullopt},
        {"18446744073709551616", std::nullopt, std::nullopt, std::nullopt},
        {std::string(5000, '9'), std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt, std::nullopt},
        {"1a", std::nullopt, std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt, std::nullopt},
        {"1,000", std::nullopt, std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt},
        {"\xD9\xA1", std::nullopt, std::nullopt, std::nullopt}, // ARABIC-INDIC DIGIT ONE
        {std::string("1\0", 2), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Labels failures with the text, cut to 30 characters so that the 5000-digit case doesn't
        // flood the output.
        SCOPED_TRACE('"' + c.text.substr(0, 30) + '"');
        if (c.asInt)
            EXPECT_EQ(Wire::Int(c.text), *c.asInt);
        else
            EXPECT_THROW(Wire::Int(c.text), std::invalid_argument);
        if (c.asLong)
            EXPECT_EQ(Wire::Long(c.text), *c.asLong);
        else
            EXPECT_THROW(Wire::Long(c.text), std::invalid_argument);
        if (c.asUInt)
            EXPECT_EQ(Wire::UInt(c.text), *c.asUInt);
        else
            EXPECT_THROW(Wire::UInt(c.text), std::invalid_argument);
    }
}

// The word has 103 characters, one of them a control byte. The message must state the width, show
// the control byte as a question mark, and stay under 80 characters, so the word has to be
// shortened in it.
TEST(WireNumbers, ErrorNamesTheWordShortAndPrintable) {
    try {
        Wire::Int("12\x01" + std::string(100, 'x'));
        // Reached if no exception came; without it a reader that accepted the word would pass the
        // test.
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("32-bit"), std::string::npos) << message;
        EXPECT_NE(message.find("\"12?xx"), std::string::npos) << message;
        EXPECT_LT(message.size(), 80u) << message;
    }
}

// The order of steps shows in the results: trim white space, turn inner spaces, control
// characters, commas and semicolons into underscores, and keep at most 16 UTF-16 units. "Ai
// ko,x;y" becomes "Ai_ko_x_y". Trimming comes before the cut, so spaces in front don't use up the
// length, and a name with nothing left becomes "Player".
TEST(WireName, SanitisesForOneWord) {
    struct Case {
        std::string in, out;
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // "\x01c" would be one character, not a control byte and a letter. In the emoji cases 8
    // letters plus four pairs fill the 16 units and the fifth emoji is dropped, while after 15
    // letters a pair would make 17, so it is left out whole.
    const Case cases[] = {
        {"", "Player"},
        {" \t\r\n ", "Player"},
        {"\xE3\x80\x80", "Player"}, // only an ideographic space
        {"Aiko", "Aiko"},
        {"  Aiko  ", "Aiko"},
        {"  Aiko Mori  ", "Aiko_Mori"},
        {"Ai ko,x;y", "Ai_ko_x_y"},
        {"a\tb\x01"
         "c\x7F",
         "a_b_c_"},
        {"a\xC2\xA0"
         "b",
         "a_b"}, // no-break space inside
        {"a\xC2\x85"
         "b",
         "a_b"}, // next-line control
        {"\x01"
         "x",
         "_x"}, // a control character at the edge is not trimmed
        {"abcdefghijklmnopq", "abcdefghijklmnop"},
        {"  abcdefghijklmnopq  ", "abcdefghijklmnop"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}, // 17 two-byte letters: 16 kept
        // Characters outside the basic plane count twice, and one is never cut in half.
        {std::string(8 * 1, 'a') +
             "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
         "aaaaaaaa\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {"aaaaaaaaaaaaaaa\xF0\x9F\x98\x80", "aaaaaaaaaaaaaaa"},
        {"ab\xFF"
         "c",
         "ab\xEF\xBF\xBD"
         "c"}, // a stray byte reads as the replacement character
        {"ab\xE3\x80", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(Wire::Name(c.in), c.out) << '"' << c.in << '"';
}

// Unlike Name, characters that don't fit are dropped, not replaced, and capitals are not lowered:
// "Kitsune" becomes "itsune". The cut at 40 counts kept characters, and an empty result is written
// as a dash so that the word is never missing from its line.
TEST(WireId, KeepsOnlyLowerCaseLettersDigitsAndDash) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"", "-"},
        {"kitsune", "kitsune"},
        {"Kitsune", "itsune"},
        {"TENGU", "-"},
        {"fox-1_2 x", "fox-12x"},
        {"-", "-"},
        {"\xC3\xBC"
         "n\xC3\xAF",
         "n"},
        {std::string(50, 'a'), std::string(40, 'a')},
        {std::string(60, 'A') + "ok", "ok"}, // dropped characters do not count towards the 40
        {"a;b,c", "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(Wire::Id(c.in), c.out) << '"' << c.in << '"';
}

TEST(WireLook, ParsesFourSanitisedParts) {
    using Look = std::array<std::string, 4>;
    struct Case {
        std::string word;
        Look look;
    };
    // A word without exactly four parts gives four empty strings instead of an error. Each part is
    // cleaned as an id, and a dash reads back as empty, so "HALL", which loses all its letters,
    // also ends up empty.
    const Case cases[] = {
        {"", {}},
        {"a,b,c", {}},
        {"a,b,c,d,e", {}},
        {",,,", {}},
        {"hero,costume,hall,lamp", {"hero", "costume", "hall", "lamp"}},
        {"hero,-,HALL,lamp", {"hero", "", "", "lamp"}},
        {"Hero2,x_y,z!,q", {"ero2", "xy", "z", "q"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Wire::ParseLook(c.word), c.look) << '"' << c.word << '"';

    // The formatter cleans its parts too and writes the empty one as a dash. The round trip
    // therefore returns the cleaned text, "edobe" for "Red Robe", and not what was passed in.
    EXPECT_EQ(Wire::Look("oni", "Red Robe", "", "lamp-2"), "oni,edobe,-,lamp-2");
    EXPECT_EQ(Wire::ParseLook(Wire::Look("oni", "Red Robe", "", "lamp-2")),
              (Look{"oni", "edobe", "", "lamp-2"}));
}

// The parser checks that the entries are 32-bit integers and nothing more: one card, -1 and 99 all
// pass, so deck size and card range are the caller's concern.
TEST(WireLists, DeckWordRoundTripsAndAcceptsAnyCount) {
    const std::vector<int> deck = {0, 1, 3, 4, 17, 6, 20, 2};
    EXPECT_EQ(Wire::Deck(deck), "0,1,3,4,17,6,20,2");
    EXPECT_EQ(Wire::ParseDeck(Wire::Deck(deck)), deck);
    EXPECT_EQ(Wire::ParseDeck("5"), std::vector<int>{5});
    EXPECT_EQ(Wire::ParseDeck("-1,99"), (std::vector<int>{-1, 99}));
    // An empty text is an error here, while the input and log parsers below take it as an empty
    // list.
    for (const char* bad : {"", "1,,2", "1,2,", "a", "1;2", "1,99999999999"})
        EXPECT_THROW(Wire::ParseDeck(bad), std::invalid_argument) << bad;
}

// Commas separate a play's fields (player, card, cell x, cell y) and semicolons separate plays.
// Values aren't checked for range, as the card -1 shows.
TEST(WireLists, InputListRoundTrips) {
    const std::vector<PlayInput> plays = {PlayInput(0, 3, 4, 5), PlayInput(1, 24, 17, 31),
                                          PlayInput(0, -1, 0, 0)};
    EXPECT_EQ(Wire::Inputs(plays), "0,3,4,5;1,24,17,31;0,-1,0,0");
    EXPECT_EQ(Wire::ParseInputs(Wire::Inputs(plays)), plays);
    EXPECT_EQ(Wire::Inputs({}), "-");
    EXPECT_TRUE(Wire::ParseInputs("-").empty());
    EXPECT_TRUE(Wire::ParseInputs("").empty());
    // Fields past the fourth are ignored.
    EXPECT_EQ(Wire::ParseInputs("1,2,3,4,5,x"), std::vector<PlayInput>{PlayInput(1, 2, 3, 4)});
    // A dash means an empty list only when it is the whole word, so "--" and a dash after a play
    // both fail. A semicolon at either end leaves an empty play, which has too few fields.
    for (const char* bad : {"1,2,3", "1,2,3,4;", ";1,2,3,4", "1,2,3,x", "--", "1,2,3,4;-", "1,2,,4"})
        EXPECT_THROW(Wire::ParseInputs(bad), std::invalid_argument) << bad;
}

// The form is that of the input list with the tick put in front, so an entry needs five fields and
// a sixth is ignored.
TEST(WireLists, LogListRoundTrips) {
    const std::vector<TimedInput> log = {TimedInput(10, PlayInput(0, 3, 4, 5)),
                                         TimedInput(200, PlayInput(1, 7, 9, 28))};
    EXPECT_EQ(Wire::Log(log), "10,0,3,4,5;200,1,7,9,28");
    const auto back = Wire::ParseLog(Wire::Log(log));
    // Stops the test on a wrong count, because the loop uses the same index in both lists.
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].Tick, log[i].Tick);
        EXPECT_EQ(back[i].Input, log[i].Input);
    }
    EXPECT_EQ(Wire::Log({}), "-");
    EXPECT_TRUE(Wire::ParseLog("-").empty());
    EXPECT_TRUE(Wire::ParseLog("").empty());
    EXPECT_EQ(Wire::ParseLog("1,2,3,4,5,6").size(), 1u);
    // The last text has a good entry followed by one with four fields: a single bad entry refuses
    // the whole list, and no partial log is returned.
    for (const char* bad : {"1,2,3,4", "1,2,3,4,5;", "x,2,3,4,5", "1,2,3,4,5;6,7,8,9"})
        EXPECT_THROW(Wire::ParseLog(bad), std::invalid_argument) << bad;
}

// Zeros pad the front to a fixed width, so 0xABC is written as thirteen zeros and "abc".
TEST(WireHex, SixteenLowerCaseDigits) {
    EXPECT_EQ(Wire::Hex(0), "0000000000000000");
    EXPECT_EQ(Wire::Hex(0xABC), "0000000000000abc");
    EXPECT_EQ(Wire::Hex(0x2c67940eaa67de50ULL), "2c67940eaa67de50");
    EXPECT_EQ(Wire::Hex(std::numeric_limits<std::uint64_t>::max()), "ffffffffffffffff");
    // Checks the fingerprint's form, which is the same as Hex's output, and not its value, so a
    // new fingerprint needs no change here.
    ASSERT_EQ(Wire::RulesFingerprint.size(), 16u);
    for (const char c : Wire::RulesFingerprint) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
}

// Join cleans the name with Name's rules and the id with Id's: "Big Oni" loses its capitals and
// space and becomes "igni". Play writes its numbers as given, even a negative one.
TEST(WireClientLines, AreOneWordPerField) {
    const std::vector<int> deck = {0, 1, 3, 4, 17, 6, 20, 2};
    EXPECT_EQ(Wire::Join(" Aiko Mori ", deck, "kitsune"), "join Aiko_Mori 0,1,3,4,17,6,20,2 kitsune 1");
    EXPECT_EQ(Wire::Join("", deck), "join Player 0,1,3,4,17,6,20,2 - 1");
    EXPECT_EQ(Wire::Join("x;y", deck, "Big Oni"), "join x_y 0,1,3,4,17,6,20,2 igni 1");
    EXPECT_EQ(Wire::Play(1, 3, 4, 5), "play 1 3 4 5");
    EXPECT_EQ(Wire::Play(-2, 0, 17, 31), "play -2 0 17 31");
    EXPECT_EQ(Wire::Emote("Wave!"), "emote ave");
    EXPECT_EQ(Wire::Emote(""), "emote -");
    // Whatever the player typed, a join line keeps its five words.
    EXPECT_EQ(Wire::Split(Wire::Join(" a  b\tc ", deck, "  ")).size(), 5u);
}

// The seed is the largest unsigned 32-bit value, so printing it as signed would give -1 and fail.
// Names are cleaned here as well, the empty one becoming "Player", and a tick without plays
// carries a dash, so both lines keep their number of words.
TEST(WireServerLines, StartAndTickHaveTheirFixedForm) {
    const std::vector<int> deck0 = {0, 1, 3, 4, 17, 6, 20, 2};
    const std::vector<int> deck1 = {5, 3, 2, 11, 9, 18, 20, 21};
    EXPECT_EQ(Wire::Start("start", "m42", 4294967295u, 1, 3, "tok", deck0, deck1, "Aiko Mori", ""),
              "start m42 4294967295 1 3 tok 0,1,3,4,17,6,20,2 5,3,2,11,9,18,20,21 Aiko_Mori Player");
    EXPECT_EQ(Wire::Tick(5, {}), "tick 5 -");
    const std::vector<PlayInput> plays = {PlayInput(0, 3, 4, 5), PlayInput(1, 2, 9, 28)};
    EXPECT_EQ(Wire::Tick(12, plays), "tick 12 0,3,4,5;1,2,9,28");
}

} // namespace
} // namespace Quildor::Sim::Net
