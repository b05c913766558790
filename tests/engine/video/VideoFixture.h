#pragma once
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/video/VideoPlayer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestClip.h"
#include "tests/support/WaitUntil.h"

namespace Quildor::Engine {

using Testing::WaitUntil;

// A temporary folder of test clips and a player that reads it, with the notices it raised.
struct VideoFixture : ::testing::Test {
    Testing::TempFolder temp{"quildor-video"};
    const std::filesystem::path folder = temp.Path();
    VideoPlayer player{folder};
    std::vector<std::string> errors;
    int prepared = 0;
    std::vector<std::int64_t> shown; // frame-ready notices

    VideoFixture() {
        player.OnPrepared = [this] { ++prepared; };
        player.OnError = [this](const std::string& m) { errors.push_back(m); };
        player.OnFrameReady = [this](std::int64_t f) { shown.push_back(f); };
        player.FrameReadyNotices = true;
    }

    void Write(const std::string& name, const Testing::TestClip& clip) {
        auto written = Testing::WriteTestClip(folder / name, clip);
        ASSERT_TRUE(written) << written.Error();
    }

    // Updates the player without moving its clock until the condition holds.
    template <class Condition>
    bool PumpUntil(Condition condition) {
        return Testing::WaitUntil([&] {
            player.Update(0);
            return condition();
        });
    }
};

// The clip colour index and the opacity of a texture's picture at a point in fractions of its size.
inline std::array<std::uint8_t, 4> At(const Texture& t, float fx, float fy) {
    return t.PixelBytes(static_cast<int>(fx * static_cast<float>(t.Width())),
                        static_cast<int>(fy * static_cast<float>(t.Height())));
}

inline int Near(int a, int b) {
    return std::abs(a - b);
}

} // namespace Quildor::Engine
