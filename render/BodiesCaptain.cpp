// The captain standing on its hall.
#include "render/Bodies.h"

namespace Quildor::Arena {

void Bodies::DrawCaptain(Body&, float) {}

} // namespace Quildor::Arena
