// The end-of-match screen: its elements, its start, timeline and end.
#include "hud/Hud.h"

namespace Quildor::Arena {

void Hud::BuildEnd(ArtKit&) {}

void Hud::ShowEnd(std::string, Color, std::string, std::string, int) {}

void Hud::HideEnd() {}

void Hud::SetEndExtra(std::string, std::string, int, std::string) {}

void Hud::TickEnd(float) {}

} // namespace Quildor::Arena
