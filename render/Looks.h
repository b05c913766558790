#pragma once
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/Color.h"
#include "engine/gfx/Sprite.h"

namespace Quildor::Arena {

class ArtKit;
struct ProfileView;
using Engine::Color;
using Engine::SpritePtr;

// The cosmetics that decide how each seat looks in a battle (captain, costume, hall skin and
// lantern theme), the local player's emote wheel and card portraits, and the pictures that show
// cosmetic items. Filled once per match by the match set-up; main thread only.
class Looks {
public:
    // One seat's looks.
    struct Side {
        std::string Captain = "kitsune"; // its unit art is "Units/" + Captain
        std::string Costume;
        std::string Hall;    // "hall-shrine" or empty: the plain hall
        std::string Lantern; // "lantern-paper" or empty: the plain lantern
        bool operator==(const Side&) const = default;
    };

    static Side Own;
    static Side Enemy;
    static inline std::vector<std::string> Wheel{"emote-quildor", "emote-nice", "emote-oops", "emote-bow"};

    static constexpr Color Warm{1, 0.66f, 0.32f, 1};

    // The light colour of a lantern theme; the warm glow of the plain lantern for any other.
    static Color Glow(std::string_view lantern);
    // Takes the emote wheel (when the look has one) and the card portraits from the worn look.
    static void FromProfile(const ProfileView* p);
    // The UI sprite name of the portrait put on a card, or nothing.
    static std::optional<std::string> Portrait(std::string_view cardId);
    // Every card's portrait, by card id.
    static const std::map<std::string, std::string, std::less<>>& Portraits() { return portraits; }
    // The local player's side: the chosen captain, else the worn one, else "kitsune".
    static Side Mine(const ProfileView* p, std::string_view captain);
    // A side from the server's four look words (captain, costume, hall, lantern); words missing
    // from a short line count as empty.
    static Side FromWire(std::span<const std::string> look);
    static bool IsDefault(std::string_view id);

    static SpritePtr Lantern(ArtKit& kit, std::string_view theme, bool lit);
    static SpritePtr Hall(ArtKit& kit, std::string_view skin, bool captain = true);
    // The picture of a cosmetic or reward item: kind "lantern", "hall", "costume", "coins", "gems",
    // "chest" or any other (the UI sprite named id).
    static SpritePtr Picture(ArtKit& kit, std::string_view kind, std::string_view id);

private:
    static inline std::map<std::string, std::string, std::less<>> portraits;
};

} // namespace Quildor::Arena
