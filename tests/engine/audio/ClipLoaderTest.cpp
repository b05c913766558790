#include "engine/audio/ClipLoader.h"

#include "engine/core/Log.h"
#include "tests/sound/AudioProbe.h"
#include "tests/sound/SoundFiles.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace Quildor::Engine {
namespace {

constexpr int Wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int WavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr int Flac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
constexpr int Ogg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

struct LogCapture {
    LogCapture() {
        previous = SetLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { SetLogSink(previous); }
    std::vector<std::string> lines;
    LogSink previous;
};

std::vector<float> Constant(std::size_t frames, int channels, float value) {
    return std::vector<float>(frames * static_cast<std::size_t>(channels), value);
}

TEST(ClipLoader, StereoRecordingBecomesMonoAtTheMixerRate) {
    SoundTest::TempAssets assets;
    // Left: a 441 Hz tone; right: silence. The mix-down averages the two.
    constexpr int Rate = 44100;
    std::vector<float> stereo(Rate / 2 * 2);
    for (std::size_t i = 0; i < stereo.size() / 2; ++i)
        stereo[2 * i] =
            0.8f * static_cast<float>(std::sin(2 * std::numbers::pi * 441 * static_cast<double>(i) / Rate));
    SoundTest::WriteSound(assets.File("Sfx/tone.wav"), Wav16, Rate, 2, stereo);

    const ClipPtr clip = LoadClip("Sfx/tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name, "tone");
    EXPECT_EQ(clip->Length(), 11025u);
    const auto middle = std::span<const float>(clip->Samples).subspan(2000, 7000);
    EXPECT_NEAR(SoundTest::ToneAmplitude(middle, 441), 0.4, 0.01);
}

TEST(ClipLoader, MonoFloatAtTheMixerRateIsTakenAsItIs) {
    SoundTest::TempAssets assets;
    std::vector<float> samples = {0.0f, 0.123456f, -0.5f, 0.999f, -1.0f};
    SoundTest::WriteSound(assets.File("Music/exact.wav"), WavFloat, 22050, 1, samples);
    const ClipPtr clip = LoadClip("Music/exact");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples, samples);
}

// The first of .wav, .ogg and .flac that exists is the one read.
TEST(ClipLoader, TriesWavThenOggThenFlac) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> files; // extension, format; the n-th has level n + 1
        float level;
    };
    const std::vector<Case> cases = {
        {"only-flac", {{".flac", Flac}}, 0.1f},
        {"only-ogg", {{".ogg", Ogg}}, 0.1f},
        {"wav-over-flac", {{".flac", Flac}, {".wav", Wav16}}, 0.2f},
        {"ogg-over-flac", {{".ogg", Ogg}, {".flac", Flac}}, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundTest::TempAssets assets;
        float level = 0;
        for (const auto& [extension, format] : c.files) {
            level += 0.1f;
            SoundTest::WriteSound(assets.File(std::string("Sfx/") + c.name + extension), format, 22050, 1,
                                  Constant(4000, 1, level));
        }
        const ClipPtr clip = LoadClip(std::string("Sfx/") + c.name);
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->Samples[2000], c.level, 0.01f);
    }
}

TEST(ClipLoader, AbsentUnsafeOrBrokenFilesGiveNothing) {
    SoundTest::TempAssets assets;
    LogCapture log;
    EXPECT_FALSE(LoadClip("Sfx/absent"));
    EXPECT_FALSE(LoadClip("../escape"));
    EXPECT_FALSE(LoadClip("/etc/passwd"));
    EXPECT_TRUE(log.lines.empty()) << "an absent clip is normal and not logged";

    std::ofstream(assets.File("Sfx/broken.wav")) << "RIFF but not really a wave file at all";
    SoundTest::WriteSound(assets.File("Sfx/empty.wav"), Wav16, 22050, 1, {});
    for (const char* name : {"Sfx/broken", "Sfx/empty"}) {
        log.lines.clear();
        EXPECT_FALSE(LoadClip(name)) << name;
        ASSERT_EQ(log.lines.size(), 1u) << name;
        EXPECT_EQ(log.lines[0].rfind("Quildor audio: cannot read ", 0), 0u) << log.lines[0];
    }
}

TEST(ClipLoader, NonFiniteSamplesBecomeSilence) {
    SoundTest::TempAssets assets;
    const std::vector<float> samples = {0.5f, NAN, INFINITY, -0.5f};
    SoundTest::WriteSound(assets.File("Sfx/odd.wav"), WavFloat, 22050, 1, samples);
    const ClipPtr clip = LoadClip("Sfx/odd");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples, (std::vector<float>{0.5f, 0.0f, 0.0f, -0.5f}));
}

} // namespace
} // namespace Quildor::Engine
