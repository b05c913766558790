#pragma once

namespace Quildor::Sim {

// Unit speeds in tiles per minute; a unit moves Speed * 1000 / 1200 milli-tiles per tick, with carry.
struct Speed {
    static constexpr int VerySlow = 30;
    static constexpr int Slow = 45;
    static constexpr int Medium = 60;
    static constexpr int Fast = 90;
    static constexpr int VeryFast = 120;
};

} // namespace Quildor::Sim
