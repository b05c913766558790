#pragma once
// A small unit-art set painted in code, in the form the unit-art folder reads: PNG sheets, one
// "Units/<id>.json" per unit and "UnitRegistry.json" with the ids and the effect pictures. The
// project ships no unit art; tests and the rendering bench run on this set.
#include <array>
#include <filesystem>
#include <string_view>

#include "engine/core/Result.h"

namespace Quildor::Tools {

class UnitFixture {
public:
    enum class Kind { Walker, Flier, Building };

    struct UnitSpec {
        std::string_view id;
        Kind kind;
        int rgb;
        float tiles;
        int periodTicks;
        int hitTick;
    };

    // Three walkers (walk, attack, idle), a flier (hover, attack) and a building (attack only).
    static constexpr std::array<UnitSpec, 5> Units{{
        {"oni", Kind::Walker, 0xC8483C, 1.2f, 24, 14},
        {"kappa", Kind::Walker, 0x4CA860, 1.0f, 0, 10},
        {"tanuki", Kind::Walker, 0xA07848, 1.3f, 30, 16},
        {"yosuzume", Kind::Flier, 0x6A78D0, 0.9f, 16, 8},
        {"taiko-tower", Kind::Building, 0x8C5A3C, 1.6f, 30, 6},
    }};

    // The effect pictures of the registry, in this order.
    static constexpr std::array<std::string_view, 4> Effects{"impact-star", "slash-arc", "shock-ring",
                                                             "embers"};

    static constexpr int Cell = 64;                // pixels of a sheet cell, unit or effect
    static constexpr float BodyPixelsPerUnit = 48; // a unit cell is 1.33 world units
    static constexpr float FlierHeight = 1.1f;     // tiles above the ground

    // Writes the set into `folder` (made when missing); a failure names the file.
    static Engine::Result<> Write(const std::filesystem::path& folder);
};

} // namespace Quildor::Tools
