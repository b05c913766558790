#include "engine/core/MemoryUse.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILDOR_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUILDOR_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(QUILDOR_SANITIZER_ALLOCATOR)
// The sanitizer runtime's own count (its interface header is not installed with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace Quildor::Engine {

std::size_t MemoryInUse() {
#if defined(QUILDOR_SANITIZER_ALLOCATOR)
    // Under AddressSanitizer or ThreadSanitizer the heap is the sanitizer's, which keeps its own count.
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace Quildor::Engine
