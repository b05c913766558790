// Towers falling, and the ruins they leave.
#include "render/Bodies.h"

namespace Quildor::Arena {

void Bodies::StartFall(Body&) {}

void Bodies::DrawFall(Body&, float) {}

void Bodies::Ruin(Body&) {}

void Bodies::AddRuins(const Sim::Match&) {}

} // namespace Quildor::Arena
