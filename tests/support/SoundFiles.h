#pragma once
// Recorded clips made on the spot with libsndfile, for the clip loader and the sound suites (put
// them in a TempAssets folder).
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

#include <sndfile.h>

namespace Quildor::Testing {

// Writes interleaved float samples in the given libsndfile format (SF_FORMAT_WAV | SF_FORMAT_PCM_16...).
inline void WriteSound(const std::filesystem::path& path, int format, int rate, int channels,
                       std::span<const float> interleaved) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
    sf_writef_float(f, interleaved.data(), static_cast<sf_count_t>(interleaved.size()) / channels);
    sf_close(f);
}

} // namespace Quildor::Testing
