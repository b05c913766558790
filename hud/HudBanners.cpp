// The banners: the count-down stamp that slams onto the screen and the cloth banner that drops
// in and swings.
#include "hud/Hud.h"

namespace Quildor::Arena {

void Hud::BuildStamp(ArtKit&) {}

void Hud::BuildCloth(ArtKit&) {}

void Hud::Banner(std::string_view, Color, float) {}

void Hud::TickStamp(float) {}

void Hud::TickCloth(float) {}

} // namespace Quildor::Arena
