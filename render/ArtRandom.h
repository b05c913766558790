#pragma once
#include "sim/Rng.h"

namespace Quildor::Arena {

// The fixed, seeded generator of the pictures made in code and of the home screens' decorations:
// Mulberry32 with the top 24 bits of each draw as a fraction in 0..1.
class ArtRandom {
public:
    explicit ArtRandom(unsigned seed) : rng(seed) {}
    // 0 (inclusive) .. 1 (exclusive).
    float Next() { return static_cast<float>(rng.Next() >> 8) * (1.0f / 16777216.0f); }
    // lo (inclusive) .. hi (exclusive); lo when hi <= lo.
    int Range(int lo, int hi) { return hi <= lo ? lo : lo + rng.Below(hi - lo); }

private:
    Sim::Rng rng;
};

} // namespace Quildor::Arena
