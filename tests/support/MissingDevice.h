#pragma once
#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace Quildor::Testing {

// Whether this run must have every device (an OpenGL ES context, a sound device): continuous
// integration sets QUILDOR_REQUIRE_DEVICES=1, where a test that cannot get one is broken rather
// than out of place.
inline bool DevicesRequired() {
    const char* value = std::getenv("QUILDOR_REQUIRE_DEVICES");
    return value != nullptr && std::string_view(value) == "1";
}

} // namespace Quildor::Testing

// What a test or fixture does when the device it needs is missing: it skips, saying why, or fails
// where devices are required. Ends the calling function (SetUp, a test body) either way:
//   if (!renderer) QUILDOR_MISSING_DEVICE("no offscreen OpenGL ES 3.0 context: " + why);
#define QUILDOR_MISSING_DEVICE(why)                                                                          \
    do {                                                                                                     \
        const std::string quildorMissingDevice = (why);                                                      \
        if (::Quildor::Testing::DevicesRequired())                                                           \
            FAIL() << quildorMissingDevice << " (QUILDOR_REQUIRE_DEVICES=1 requires it)";                    \
        GTEST_SKIP() << quildorMissingDevice;                                                                \
    } while (false)
