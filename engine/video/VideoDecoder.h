#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace Quildor::Engine {

// One open clip: reads the pictures of an mp4 file in order with FFmpeg and converts each to
// RGBA at a chosen size, rows bottom-up as textures keep them. Plays no audio (other streams are
// skipped unread). Not thread-safe: one thread uses it from opening to closing.
class VideoDecoder {
    struct Key {};

public:
    explicit VideoDecoder(Key);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file (read through the file protocol and the mp4 reader only, so a file cannot
    // point the reader at other files or addresses) and readies conversion to width by height.
    static Result<std::unique_ptr<VideoDecoder>> Open(const std::filesystem::path& file, int width,
                                                      int height);

    // Pictures larger than this on a side are refused.
    static constexpr int MaxSide = 8192;

    enum class Step { Frame, End };
    struct Picture {
        std::int64_t Index = 0; // counted from the start of the clip (0 again after a rewind)
        double Time = 0;        // seconds from the clip's first picture
    };

    // Decodes the next picture into pixels (resized to width * height * 4 bytes); End after the
    // last one.
    Result<Step> Next(std::vector<std::uint8_t>& pixels, Picture& picture);
    // Back to the first picture.
    Result<> Rewind();

    // How long one picture is shown (from the stream's frame rate; 1/30 s when it has none).
    double FrameDuration() const { return frameDuration; }
    int SourceWidth() const;
    int SourceHeight() const;

private:
    struct Impl;
    Result<> Convert(std::vector<std::uint8_t>& pixels);

    std::unique_ptr<Impl> impl;
    int width = 0, height = 0;
    double frameDuration = 1.0 / 30.0;
    std::int64_t index = 0;
    std::int64_t firstPts = 0;
    bool havePts = false;
    double lastTime = -1;
    bool draining = false;
};

} // namespace Quildor::Engine
