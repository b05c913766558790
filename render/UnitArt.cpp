/*
 * Scans the clips in order and returns a pointer into the vector, good only while the clips stay
 * unchanged.
 */
#include "render/UnitArt.h"

namespace Quildor::Art {

const ClipArt* UnitArt::Get(std::string_view name) const {
    for (const ClipArt& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

} // namespace Quildor::Art
