#include "engine/audio/ClipLoader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>
#include <vector>

#include <sndfile.h>

#include "engine/audio/Resampler.h"
#include "engine/core/AssetName.h"
#include "engine/core/Log.h"

namespace Quildor::Engine {
namespace {

// Bounds on what a resource may ask us to allocate: beyond them the file is refused as broken.
constexpr int MaxChannels = 16;
constexpr int MaxRate = 384000;
constexpr double MaxSeconds = 20 * 60;
constexpr sf_count_t BlockFrames = 4096;
constexpr std::size_t ReserveFrames = std::size_t{1} << 22;

struct FileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

ClipPtr Refuse(const std::filesystem::path& file, const std::string& why) {
    Log("Quildor audio: cannot read " + file.string() + ": " + why);
    return nullptr;
}

} // namespace

ClipPtr DecodeClipFile(const std::filesystem::path& file) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, FileCloser> in(sf_open(file.c_str(), SFM_READ, &info));
    if (!in) return Refuse(file, sf_strerror(nullptr));
    if (info.channels < 1 || info.channels > MaxChannels) return Refuse(file, "unsupported channel count");
    if (info.samplerate < 1 || info.samplerate > MaxRate) return Refuse(file, "unsupported sample rate");
    if (info.frames <= 0) return Refuse(file, "no audio");
    if (static_cast<double>(info.frames) > MaxSeconds * info.samplerate) return Refuse(file, "too long");

    // Read in blocks rather than trusting the header's length: a few bytes of FLAC or OGG can claim
    // twenty minutes of many channels, which would be gigabytes allocated up front. What is kept
    // grows only with the audio the file really holds.
    const auto channels = static_cast<std::size_t>(info.channels);
    const auto maxFrames = static_cast<std::size_t>(MaxSeconds * info.samplerate);
    std::vector<float> block(static_cast<std::size_t>(BlockFrames) * channels);
    std::vector<float> mono;
    mono.reserve(std::min(static_cast<std::size_t>(info.frames), ReserveFrames));
    for (;;) {
        const sf_count_t got = sf_readf_float(in.get(), block.data(), BlockFrames);
        if (got <= 0) break;
        const auto frames = static_cast<std::size_t>(got);
        if (mono.size() + frames > maxFrames) return Refuse(file, "too long");
        for (std::size_t i = 0; i < frames; ++i) {
            float sum = 0;
            for (std::size_t c = 0; c < channels; ++c) sum += block[i * channels + c];
            // A float file may carry NaN or infinities; one would silence the whole mix.
            const float v = sum / static_cast<float>(channels);
            mono.push_back(std::isfinite(v) ? v : 0.0f);
        }
    }
    if (mono.empty()) return Refuse(file, sf_strerror(in.get()));

    auto clip = std::make_shared<AudioClip>();
    clip->Name = file.stem().string();
    clip->Samples = Resample(mono, info.samplerate, AudioClip::Rate);
    return clip;
}

ClipPtr LoadClip(std::string_view name) {
    for (const char* extension : {".wav", ".ogg", ".flac"}) {
        const auto path = AssetPath(name, extension);
        if (!path) return nullptr;
        std::error_code ec;
        if (std::filesystem::is_regular_file(*path, ec)) return DecodeClipFile(*path);
    }
    return nullptr;
}

} // namespace Quildor::Engine
