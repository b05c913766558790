/*
 * Checks the accumulator that folds numbers into a 64-bit hash. Most expected values come from a
 * separate FNV-1a loop over explicit bytes, so byte order and width are tested apart from the
 * accumulator's own arithmetic. Hashes from two runs can be compared only while both stay fixed.
 */
#include "sim/StateHash.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace Quildor::Sim {
namespace {

// Plain 64-bit FNV-1a over a byte string, to check the accumulator against.
std::uint64_t Fnv1a(std::initializer_list<std::uint8_t> bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint8_t b : bytes) {
        h ^= b;
        // The xor must come before the multiplication, and the product is meant to wrap modulo
        // 2^64.
        h *= 0x100000001b3ull;
    }
    return h;
}

TEST(StateHash, StartsAtTheOffsetBasis) {
    EXPECT_EQ(StateHash::Start().Value, 0xcbf29ce484222325ull);
}

TEST(StateHash, AddMixesFourBytesLeastSignificantFirst) {
    struct Case {
        const char* what;
        void (*add)(StateHash&);
        std::uint64_t expected;
    };
    // Every value takes four bytes, even a bool, and 0x01020304 goes in as 04 03 02 01. Add(0) is
    // held against a literal, so that case does not lean on the helper above.
    const Case cases[] = {
        {"Add(0)", [](StateHash& h) { h.Add(0); }, 0x4d25767f9dce13f5ull},
        {"Add(-1)", [](StateHash& h) { h.Add(-1); }, Fnv1a({0xFF, 0xFF, 0xFF, 0xFF})},
        {"Add(0x01020304)", [](StateHash& h) { h.Add(0x01020304); }, Fnv1a({0x04, 0x03, 0x02, 0x01})},
        {"Add(uint 0xDEADBEEF)", [](StateHash& h) { h.Add(std::uint32_t{0xDEADBEEF}); },
         Fnv1a({0xEF, 0xBE, 0xAD, 0xDE})},
        {"Add(true)", [](StateHash& h) { h.Add(true); }, Fnv1a({1, 0, 0, 0})},
        {"Add(false)", [](StateHash& h) { h.Add(false); }, Fnv1a({0, 0, 0, 0})},
        {"Add(1) Add(2)",
         [](StateHash& h) {
             // The second call carries on from the first, as if eight bytes had been hashed in one
             // go.
             h.Add(1);
             h.Add(2);
         },
         Fnv1a({1, 0, 0, 0, 2, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        StateHash h = StateHash::Start();
        c.add(h);
        EXPECT_EQ(h.Value, c.expected) << c.what;
    }
}

TEST(StateHash, EnumsAndBoolsMixAsTheirNumbers) {
    // B is 3 although it stands second, so hashing the position instead of the number would fail.
    enum class Kind : std::int32_t { A = 0, B = 3 };
    StateHash e = StateHash::Start(), i = StateHash::Start(), b = StateHash::Start(),
              one = StateHash::Start();
    e.Add(Kind::B);
    i.Add(3);
    b.Add(true);
    one.Add(1);
    EXPECT_EQ(e.Value, i.Value);
    EXPECT_EQ(b.Value, one.Value);
}

} // namespace
} // namespace Quildor::Sim
