#pragma once
#include <cstddef>

namespace Quildor::Engine {

// Bytes the process has allocated from the heap and not yet freed, as the allocator counts them
// (small blocks and large mapped ones alike). What the statistics overlay shows as memory in use.
std::size_t MemoryInUse();

} // namespace Quildor::Engine
