#pragma once

#include <bit>
#include <cstdint>

namespace Quildor::Sim {

// Integer helpers of the simulation. Division truncates toward zero as C++ does; squared lengths and
// the products that feed a division by a length are 64-bit.
struct IntMath {
    // Floor of the square root, bit by bit (no table, no floating point); 0 for n <= 0.
    static constexpr std::int64_t Sqrt(std::int64_t n) {
        if (n <= 0) return 0;
        // The largest power of four not above n: where dividing 2^62 by four until it is not above
        // n would stop, found from the top bit at once.
        const int top = 63 - std::countl_zero(static_cast<std::uint64_t>(n));
        std::int64_t bit = std::int64_t{1} << (top & ~1);
        std::int64_t res = 0;
        // Written without a branch on the data (every value is non-negative, so the halvings are
        // shifts): the comparison is unpredictable and this runs several times per body per tick.
        // The choice is a mask of all ones or all zeros, which compilers keep as arithmetic; a
        // conditional expression is compiled by some into a jump that mispredicts half the time.
        while (bit != 0) {
            const std::int64_t trial = res + bit;
            const std::int64_t fits = -static_cast<std::int64_t>(n >= trial);
            n -= trial & fits;
            res = (res >> 1) + (bit & fits);
            bit >>= 2;
        }
        return res;
    }

    static constexpr std::int64_t DistSq(int ax, int ay, int bx, int by) {
        const std::int64_t dx = std::int64_t{bx} - ax;
        const std::int64_t dy = std::int64_t{by} - ay;
        return dx * dx + dy * dy;
    }

    static constexpr int Dist(int ax, int ay, int bx, int by) {
        return static_cast<int>(Sqrt(DistSq(ax, ay, bx, by)));
    }

    // lo when v < lo, else v when v < hi, else hi (lo wins when lo > hi).
    static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v < hi ? v : hi); }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    static constexpr int Abs(int a) { return a < 0 ? -a : a; }
    static constexpr int Sign(int a) { return a > 0 ? 1 : (a < 0 ? -1 : 0); }

    // (dx, dy) rescaled to `length`. The divisor is the truncated length of the input, so a very
    // short vector can come out longer than asked; the zero vector stays zero.
    static constexpr void Scale(int dx, int dy, int length, int& ox, int& oy) {
        ScaleByRoot(dx, dy, Sqrt(std::int64_t{dx} * dx + std::int64_t{dy} * dy), length, ox, oy);
    }

    // Scale for a caller that already holds d = Sqrt(dx * dx + dy * dy) (or Sqrt of the same
    // vector negated), so that no root is taken twice for one vector.
    static constexpr void ScaleByRoot(int dx, int dy, std::int64_t d, int length, int& ox, int& oy) {
        if (d > 0) {
            ox = static_cast<int>(std::int64_t{dx} * length / d);
            oy = static_cast<int>(std::int64_t{dy} * length / d);
        } else {
            ox = 0;
            oy = 0;
        }
    }
};

} // namespace Quildor::Sim
