// Chest kinds: full and short names and colours; a kind the table lacks shows itself.
#include "home/Home.h"

namespace Quildor::Arena {
namespace {

// Looks chest kinds up in one fixed table for their names and colour. The public lookups share
// Find, and each supplies its own fallback for an unknown kind, so callers need not handle a miss.
struct ChestKind {
    std::string_view id, name, shortName;
    Color color;
};

constexpr ChestKind Kinds[] = {
    {"lantern", "Paper Lantern Chest", "Paper Lantern", {1, 0.95f, 0.85f, 1}},
    {"taiko", "Taiko Chest", "Taiko", {1, 0.6f, 0.35f, 1}},
    {"golden", "Golden Shrine Chest", "Golden Shrine", {1, 0.85f, 0.3f, 1}},
    {"mikoshi", "Mikoshi Chest", "Mikoshi", {0.85f, 0.55f, 1, 1}},
};

// Null for an unknown kind; otherwise the result points into the static table.
const ChestKind* Find(std::string_view kind) {
    for (const auto& k : Kinds) {
        if (k.id == kind) return &k;
    }
    return nullptr;
}

} // namespace

std::string Home::ChestName(std::string_view kind) {
    const ChestKind* k = Find(kind);
    return std::string(k ? k->name : kind);
}

std::string Home::ShortChest(std::string_view kind) {
    const ChestKind* k = Find(kind);
    return std::string(k ? k->shortName : kind);
}

// An unknown kind gets white, which leaves a tinted picture uncoloured.
Color Home::ChestColor(std::string_view kind) {
    const ChestKind* k = Find(kind);
    return k ? k->color : Color::White();
}

} // namespace Quildor::Arena
