#pragma once
// Recorded clips made on the spot: a temporary assets folder and files written with libsndfile.
#include <filesystem>
#include <random>
#include <span>
#include <stdexcept>
#include <string>

#include <sndfile.h>

#include "engine/core/AssetName.h"

namespace Quildor::SoundTest {

// A fresh assets folder for one test; the previous root comes back afterwards.
class TempAssets {
public:
    TempAssets() : previous(Engine::AssetRoot()) {
        root = std::filesystem::temp_directory_path() /
               ("quildor-sound-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        Engine::SetAssetRoot(root);
    }
    ~TempAssets() {
        Engine::SetAssetRoot(previous);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // The file for a resource name and extension, its folder created.
    std::filesystem::path File(const std::string& name) const {
        auto path = root / name;
        std::filesystem::create_directories(path.parent_path());
        return path;
    }

    std::filesystem::path root;

private:
    std::filesystem::path previous;
};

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

} // namespace Quildor::SoundTest
