#pragma once
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/video/VideoPlayer.h"
#include "tests/support/TestClip.h"

namespace Quildor::Engine {

// A temporary folder of test clips and a player that reads it, with the notices it raised.
struct VideoFixture : ::testing::Test {
    std::filesystem::path folder;
    VideoPlayer player{MakeFolder()};
    std::vector<std::string> errors;
    int prepared = 0;
    std::vector<std::int64_t> shown; // frame-ready notices

    std::filesystem::path MakeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quildor-video-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        folder = pattern;
        return folder;
    }
    VideoFixture() {
        player.OnPrepared = [this] { ++prepared; };
        player.OnError = [this](const std::string& m) { errors.push_back(m); };
        player.OnFrameReady = [this](std::int64_t f) { shown.push_back(f); };
        player.FrameReadyNotices = true;
    }
    ~VideoFixture() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    void Write(const std::string& name, const Testing::TestClip& clip) {
        std::string error;
        ASSERT_TRUE(Testing::WriteTestClip(folder / name, clip, error)) << error;
    }

    // Runs the condition until it holds (false after ten seconds: the worker is stuck).
    template <class Condition>
    static bool WaitUntil(Condition condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Updates the player without moving its clock until the condition holds.
    template <class Condition>
    bool PumpUntil(Condition condition) {
        return WaitUntil([&] {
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
