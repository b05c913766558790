#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "sim/CardDef.h"
#include "sim/UnitStats.h"

namespace Quildor::Sim {

// The card catalogue and the two tower stat blocks: built once on first use, read-only afterwards
// and safe to read from any thread.
struct Cards {
    static constexpr int Count = 25;
    static constexpr int DeployTicks = 20;

    static const std::array<CardDef, Count>& All();
    static const UnitStats& GuardTower();
    static const UnitStats& CaptainTower();

    // The card at `index`; the caller has checked 0 <= index < Count.
    static const CardDef& Get(int index) { return All()[static_cast<std::size_t>(index)]; }
    // The index of the card called `id` (exact comparison); std::invalid_argument
    // "No card called <id>" when there is none.
    static int IndexOf(std::string_view id);
    static const CardDef& ById(std::string_view id) { return Get(IndexOf(id)); }
    // The card called `id` (exact comparison), or null when the table has none: for ids that come
    // from outside (the meta-game service's profile), which may name cards this build lacks.
    static const CardDef* Find(std::string_view id);
    // Indices of the cards that may be in a deck, in table order.
    static std::vector<int> Playable();
};

} // namespace Quildor::Sim
