// The spark pool: small streaks thrown outward from a point, slowed, pulled down and stretched
// along their motion.
#include "hud/Hud.h"

namespace Quildor::Arena {

void Hud::BuildSparks(ArtKit&) {}

void Hud::TickSparks(float) {}

} // namespace Quildor::Arena
