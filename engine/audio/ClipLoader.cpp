#include "engine/audio/ClipLoader.h"

#include "engine/audio/Resampler.h"
#include "engine/core/AssetName.h"
#include "engine/core/Log.h"

#include <cmath>
#include <memory>
#include <sndfile.h>
#include <system_error>
#include <vector>

namespace Quildor::Engine {
namespace {

// Bounds on what a resource may ask us to allocate: beyond them the file is refused as broken.
constexpr int MaxChannels = 16;
constexpr int MaxRate = 384000;
constexpr double MaxSeconds = 20 * 60;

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

    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * channels);
    const sf_count_t got = sf_readf_float(in.get(), interleaved.data(), info.frames);
    if (got <= 0) return Refuse(file, sf_strerror(in.get()));

    std::vector<float> mono(static_cast<std::size_t>(got));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c) sum += interleaved[i * channels + c];
        // A float file may carry NaN or infinities; one would silence the whole mix.
        const float v = sum / static_cast<float>(channels);
        mono[i] = std::isfinite(v) ? v : 0.0f;
    }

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
