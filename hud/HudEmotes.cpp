// The battle emotes: the button, the wheel of up to four emotes with the mute switch, and one
// bubble for each side over its captain hall.
#include "hud/Hud.h"

namespace Quildor::Arena {

void Hud::BuildEmotes(ArtKit&) {}

void Hud::SetEmotes(bool, std::vector<std::string>, std::function<std::string(std::string_view)>) {}

void Hud::SetHallSpots(Vec2, Vec2) {}

void Hud::ShowEmote(bool, std::string_view) {}

void Hud::ShowWheel(bool) {}

void Hud::PickEmote(int) {}

void Hud::TickEmotes(float) {}

} // namespace Quildor::Arena
