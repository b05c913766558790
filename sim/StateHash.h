#pragma once

#include <cstdint>
#include <type_traits>

namespace Quildor::Sim {

// 64-bit FNV-1a over values of four bytes each, least significant byte first.
struct StateHash {
    std::uint64_t Value = Offset;

    static constexpr StateHash Start() { return StateHash{}; }

    constexpr void Add(std::uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            Value ^= (v >> (8 * k)) & 0xFFu;
            Value *= Prime;
        }
    }
    // Signed values are mixed by their two's-complement bits.
    constexpr void Add(std::int32_t v) { Add(static_cast<std::uint32_t>(v)); }
    constexpr void Add(bool v) { Add(std::uint32_t{v ? 1u : 0u}); }
    // Enumerations are mixed by their number.
    template <class E>
    requires std::is_enum_v<E>
    constexpr void Add(E v) { Add(static_cast<std::int32_t>(v)); }

private:
    static constexpr std::uint64_t Offset = 14695981039346656037ull;
    static constexpr std::uint64_t Prime = 1099511628211ull;
};

} // namespace Quildor::Sim
