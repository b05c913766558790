/*
 * Writes small sound files into a temporary asset folder, loads them by asset name and compares
 * the resulting mono samples with known values. The sources use constant levels or a pure tone, so
 * mixing down, resampling and the choice of file each show up as a number that can be worked out
 * by hand. The later tests cover input that must give no clip, a header that lies about its
 * length, and samples that are not finite.
 */
#include "engine/audio/ClipLoader.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/AudioProbe.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempAssets.h"

namespace Quildor::Engine {
namespace {

using Testing::LogCapture;

// libsndfile formats join a container and a sample encoding in one integer.
constexpr int Wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int WavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr int Flac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
constexpr int Ogg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

// Channels are interleaved, so a frame takes one value per channel; with all values equal the
// order does not matter.
std::vector<float> Constant(std::size_t frames, int channels, float value) {
    return std::vector<float>(frames * static_cast<std::size_t>(channels), value);
}

TEST(ClipLoader, StereoRecordingBecomesMonoAtTheMixerRate) {
    Testing::TempAssets assets;
    // Left: a 441 Hz tone; right: silence. The mix-down averages the two.
    constexpr int Rate = 44100;
    // Half a second: 22050 frames of two channels. Only the even indices are filled below, so the
    // right channel stays at zero.
    std::vector<float> stereo(Rate / 2 * 2);
    for (std::size_t i = 0; i < stereo.size() / 2; ++i)
        stereo[2 * i] =
            0.8f * static_cast<float>(std::sin(2 * std::numbers::pi * 441 * static_cast<double>(i) / Rate));
    Testing::WriteSound(assets.File("Sfx/tone.wav"), Wav16, Rate, 2, stereo);

    const ClipPtr clip = LoadClip("Sfx/tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name, "tone");
    // 22050 frames at 44100 Hz last as long as 11025 at 22050 Hz.
    EXPECT_EQ(clip->Length(), 11025u);
    // Leaves out both ends, where the resampling filter meets silence. At 22050 Hz a 441 Hz period
    // is 50 samples, so 7000 samples hold exactly 140 periods.
    const auto middle = std::span<const float>(clip->Samples).subspan(2000, 7000);
    // (0.8 + 0) / 2 = 0.4.
    EXPECT_NEAR(Testing::ToneAmplitude(middle, 441), 0.4, 0.01);
}

TEST(ClipLoader, MonoFloatAtTheMixerRateIsTakenAsItIs) {
    Testing::TempAssets assets;
    std::vector<float> samples = {0.0f, 0.123456f, -0.5f, 0.999f, -1.0f};
    Testing::WriteSound(assets.File("Music/exact.wav"), WavFloat, 22050, 1, samples);
    const ClipPtr clip = LoadClip("Music/exact");
    ASSERT_TRUE(clip);
    // Exact equality holds because floats are stored unrounded and neither a mix-down nor a rate
    // change is needed.
    EXPECT_EQ(clip->Samples, samples);
}

// The first of .wav, .ogg and .flac that exists is the one read.
TEST(ClipLoader, TriesWavThenOggThenFlac) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> files; // extension, format; the n-th has level n + 1
        float level;
    };
    // The level tells which file was read. In "wav-over-flac" the FLAC is written first at 0.1 and
    // the WAV second at 0.2, so 0.2 shows that the extension decides and not the order of writing.
    const std::vector<Case> cases = {
        {"only-flac", {{".flac", Flac}}, 0.1f},
        {"only-ogg", {{".ogg", Ogg}}, 0.1f},
        {"wav-over-flac", {{".flac", Flac}, {".wav", Wav16}}, 0.2f},
        {"ogg-over-flac", {{".ogg", Ogg}, {".flac", Flac}}, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::TempAssets assets;
        float level = 0;
        for (const auto& [extension, format] : c.files) {
            level += 0.1f;
            Testing::WriteSound(assets.File(std::string("Sfx/") + c.name + extension), format, 22050, 1,
                                Constant(4000, 1, level));
        }
        const ClipPtr clip = LoadClip(std::string("Sfx/") + c.name);
        ASSERT_TRUE(clip);
        // The middle of 4000 samples, with a tolerance that allows for Vorbis being lossy.
        EXPECT_NEAR(clip->Samples[2000], c.level, 0.01f);
    }
}

TEST(ClipLoader, AbsentUnsafeOrBrokenFilesGiveNothing) {
    Testing::TempAssets assets;
    LogCapture log;
    EXPECT_FALSE(LoadClip("Sfx/absent"));
    EXPECT_FALSE(LoadClip("../escape"));
    EXPECT_FALSE(LoadClip("/etc/passwd"));
    EXPECT_TRUE(log.Lines().empty()) << "an absent clip is normal and not logged";

    std::ofstream(assets.File("Sfx/broken.wav")) << "RIFF but not really a wave file at all";
    // A valid header with no samples behind it counts as unreadable too, and is logged like the
    // broken file.
    Testing::WriteSound(assets.File("Sfx/empty.wav"), Wav16, 22050, 1, {});
    for (const char* name : {"Sfx/broken", "Sfx/empty"}) {
        log.Clear();
        EXPECT_FALSE(LoadClip(name)) << name;
        ASSERT_EQ(log.Lines().size(), 1u) << name;
        EXPECT_EQ(log.Lines()[0].rfind("Quildor audio: cannot read ", 0), 0u) << log.Lines()[0];
    }
}

// Rewrites the total-samples field of a FLAC file's stream info (the low 36 bits of the eight
// bytes at offset 18, right after "fLaC", the block header and the block and frame sizes).
void OverstateFlacLength(const std::filesystem::path& path, std::uint64_t totalFrames) {
    std::vector<char> bytes;
    {
        // The inner scope closes the file before it is truncated and rewritten below.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The field ends at byte 25. A failed ASSERT leaves just this function, so the caller checks
    // the rewritten length for itself.
    ASSERT_GT(bytes.size(), 26u);
    ASSERT_EQ(std::string(bytes.data(), 4), "fLaC");
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes[18 + static_cast<std::size_t>(i)]);
    constexpr std::uint64_t Low36 = (std::uint64_t{1} << 36) - 1;
    // The upper 28 bits hold other stream properties and must survive. The field is big-endian, so
    // the loop below writes the lowest byte last in the file.
    v = (v & ~Low36) | (totalFrames & Low36);
    for (int i = 7; i >= 0; --i, v >>= 8)
        bytes[18 + static_cast<std::size_t>(i)] = static_cast<char>(v & 0xFF);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(ClipLoader, AHeaderThatOverstatesItsLengthCostsOnlyWhatTheFileHolds) {
    Testing::TempAssets assets;
    // A few kilobytes whose header claims twenty minutes of eight channels at 384 kHz: taken at its
    // word that would be almost fifteen gigabytes of samples.
    constexpr int Rate = 384000, Channels = 8, Frames = 1000;
    const auto path = assets.File("Sfx/liar.flac");
    Testing::WriteSound(path, Flac, Rate, Channels, Constant(Frames, Channels, 0.25f));
    OverstateFlacLength(path, std::uint64_t{20 * 60} * Rate);
    // libsndfile reads the length from the header, so this shows the false count took hold: 1200 s
    // * 384000 = 460800000 frames.
    SF_INFO info{};
    SNDFILE* probe = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_TRUE(probe);
    sf_close(probe);
    ASSERT_EQ(info.frames, sf_count_t{20 * 60} * Rate) << "the fixture must really overstate its length";

    const ClipPtr clip = LoadClip("Sfx/liar");
    ASSERT_TRUE(clip);
    // The 1000 real frames give 1000 * 22050 / 384000 = 57.4, rounded to 57.
    EXPECT_EQ(clip->Length(), static_cast<std::size_t>(std::llround(Frames * 22050.0 / Rate)));
    EXPECT_NEAR(clip->Samples[clip->Length() / 2], 0.25f, 0.01f);
}

TEST(ClipLoader, NonFiniteSamplesBecomeSilence) {
    Testing::TempAssets assets;
    // One channel at the mixer's rate, so no averaging or filtering can spread the bad values into
    // their neighbours.
    const std::vector<float> samples = {0.5f, NAN, INFINITY, -0.5f};
    Testing::WriteSound(assets.File("Sfx/odd.wav"), WavFloat, 22050, 1, samples);
    const ClipPtr clip = LoadClip("Sfx/odd");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples, (std::vector<float>{0.5f, 0.0f, 0.0f, -0.5f}));
}

} // namespace
} // namespace Quildor::Engine
