#include <cstdint>

#include <gtest/gtest.h>

#include "sim/IntMath.h"
#include "sim/Rng.h"

namespace Quildor::Sim {
namespace {

// The root as first written: start at 2^62 and come down by fours. The fast start must agree
// with it everywhere, since every distance in the rules goes through it.
std::int64_t SlowSqrt(std::int64_t n) {
    if (n <= 0) return 0;
    std::int64_t bit = std::int64_t{1} << 62;
    while (bit > n) bit /= 4;
    std::int64_t res = 0;
    while (bit != 0) {
        if (n >= res + bit) {
            n -= res + bit;
            res = res / 2 + bit;
        } else {
            res /= 2;
        }
        bit /= 4;
    }
    return res;
}

TEST(IntMathSqrt, AgreesWithTheStepByStepRoot) {
    for (std::int64_t n = -5; n < 70000; ++n) ASSERT_EQ(IntMath::Sqrt(n), SlowSqrt(n)) << n;
    for (int bit = 0; bit < 63; ++bit) {
        const std::int64_t p = std::int64_t{1} << bit;
        for (const std::int64_t n : {p - 1, p, p + 1}) ASSERT_EQ(IntMath::Sqrt(n), SlowSqrt(n)) << n;
    }
    Rng rng(4);
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t n = (std::int64_t{rng.Next()} << 31) ^ rng.Next();
        ASSERT_EQ(IntMath::Sqrt(n), SlowSqrt(n)) << n;
    }
    EXPECT_EQ(IntMath::Sqrt(INT64_MAX), 3037000499);
}

} // namespace
} // namespace Quildor::Sim
