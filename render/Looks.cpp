/*
 * Builds each seat's look from the profile or from a list of words, and turns item ids into
 * sprites and light colours. Missing data falls back to a default or gives null. Mine and FromWire
 * only return a side and leave storing it to the caller, while FromProfile writes the shared wheel
 * and portraits that later lookups read, so it has to run before them. Ids that become UI sprite
 * names go through one name check first.
 */
#include "render/Looks.h"

#include <array>
#include <utility>

#include "engine/core/AssetName.h"
#include "engine/core/Log.h"
#include "meta/ProfileView.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {
namespace {

constexpr std::array<std::pair<std::string_view, Color>, 4> Glows{{
    {"lantern-kitsunebi", {0.42f, 0.95f, 0.86f, 1}},
    {"lantern-kinpaku", {1, 0.78f, 0.36f, 1}},
    {"lantern-ai", {0.56f, 0.62f, 1, 1}},
    {"lantern-ume", {1, 0.56f, 0.72f, 1}},
}};

// Item ids come from the profile and the server: only a plain name becomes a UI sprite name.
SpritePtr Ui(ArtKit& kit, const std::string& name) {
    // The slash is tested separately, so a name holding one is refused whatever the second check
    // says. A refusal gives null, which callers treat like missing art.
    if (name.find('/') == std::string::npos && Engine::IsSafeAssetName(name)) return kit.Ui(name);
    // Only the first 60 characters are logged, which keeps an overlong id from filling the log.
    Engine::Log("Quildor art: ignored the unsafe item name \"" + name.substr(0, 60) + "\"");
    return nullptr;
}

} // namespace

Looks::Side Looks::Own;
Looks::Side Looks::Enemy;

Color Looks::Glow(std::string_view lantern) {
    for (const auto& [id, colour] : Glows)
        if (id == lantern) return colour;
    return Warm;
}

void Looks::FromProfile(const ProfileView* p) {
    // Without a look nothing changes, so the wheel and portraits of an earlier call stay. A look
    // with no portraits, by contrast, empties the map.
    if (!p || !p->look) return;
    const LookView& look = *p->look;
    if (!look.emotes.empty()) Wheel = look.emotes;
    portraits.clear();
    for (const std::string& entry : look.portraits) {
        // An entry is a card id, a colon and a sprite name, split at the first colon: "kappa:a:b"
        // maps "kappa" to "a:b". Entries with no colon or no card id are skipped, and for a
        // repeated card the last one wins.
        const size_t colon = entry.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        portraits.insert_or_assign(entry.substr(0, colon), entry.substr(colon + 1));
    }
}

std::optional<std::string> Looks::Portrait(std::string_view cardId) {
    auto it = portraits.find(cardId);
    if (it == portraits.end()) return std::nullopt;
    return it->second;
}

Looks::Side Looks::Mine(const ProfileView* p, std::string_view captain) {
    Side side;
    // Points into the profile without copying; null when either the profile or its look is absent.
    const LookView* look = p && p->look ? &*p->look : nullptr;
    if (!captain.empty())
        side.Captain = std::string(captain);
    else if (look && !look->captain.empty())
        side.Captain = look->captain;
    if (look) {
        side.Costume = look->costume;
        side.Hall = look->hall;
        side.Lantern = look->lantern;
    }
    return side;
}

Looks::Side Looks::FromWire(std::span<const std::string> look) {
    auto word = [&](size_t i) { return i < look.size() ? look[i] : std::string(); };
    Side side;
    // Guarded because an empty word would overwrite the default captain, whose name is needed to
    // find the unit art.
    if (!word(0).empty()) side.Captain = word(0);
    side.Costume = word(1);
    side.Hall = word(2);
    side.Lantern = word(3);
    return side;
}

bool Looks::IsDefault(std::string_view id) {
    return id.empty() || id == "lantern-paper" || id == "hall-shrine";
}

SpritePtr Looks::Lantern(ArtKit& kit, std::string_view theme, bool lit) {
    SpritePtr s;
    // Tries the theme, then the plain lantern, then the kit's crown. A lit "lantern-ai" asks for
    // "lantern-ai-on" first.
    if (!IsDefault(theme)) s = Ui(kit, std::string(theme) + (lit ? "-on" : "-off"));
    if (!s) s = kit.Ui(lit ? "lantern-on" : "lantern-off");
    if (!s) s = lit ? kit.Crown : kit.CrownEmpty;
    return s;
}

SpritePtr Looks::Hall(ArtKit& kit, std::string_view skin, bool captain) {
    return kit.Tower(captain, true, IsDefault(skin) ? std::string_view() : skin);
}

SpritePtr Looks::Picture(ArtKit& kit, std::string_view kind, std::string_view id) {
    if (kind == "lantern") return Lantern(kit, id, true);
    if (kind == "hall") return Hall(kit, id, true);
    if (kind == "costume") {
        // The costume's captain is the second part of its dash-separated id.
        const size_t first = id.find('-');
        if (first == std::string_view::npos) return nullptr;
        // For "costume-kappa-red" the dashes are at 7 and 13, which cuts out "kappa"; with no
        // second dash the rest of the id is taken.
        const size_t second = id.find('-', first + 1);
        const std::string captain(
            id.substr(first + 1, second == std::string_view::npos ? id.npos : second - first - 1));
        if (SpritePtr s = Ui(kit, "hud-captain-" + captain)) return s;
        return Ui(kit, "home-key-" + captain);
    }
    if (kind == "coins") return kit.Ui("coin");
    if (kind == "gems") return kit.Ui("gem");
    if (kind == "chest") return Ui(kit, "chest-" + std::string(id));
    if (id.empty()) return nullptr;
    return Ui(kit, std::string(id));
}

} // namespace Quildor::Arena
