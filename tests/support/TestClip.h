#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace Quildor::Testing {

// A small clip made at test time with this system's libavcodec, packed as the game's clips with
// transparency are: the left half of every picture is one flat colour, a new one each frame (see
// ClipColour), and the right half is the opacity as grey, white over the upper half and black
// over the lower half.
struct TestClip {
    int Width = 64; // the whole packed picture; even sizes only
    int Height = 32;
    int Frames = 6;
    int FramesPerSecond = 10;
    // Frame i has the colour ClipColour(FirstColour + i), so that two clips can be told apart.
    int FirstColour = 0;
    // "libx264", "mpeg4", or empty for the first of the two this build has.
    std::string Encoder = {};
    // A moving pattern of fine detail over the left half instead of the flat colour, so that
    // decoding costs what a real picture costs (for benchmarks).
    bool Detailed = false;
};

using Rgb = std::array<std::uint8_t, 3>;

// The left half's colour in frame i; eight distinct colours that repeat.
Rgb ClipColour(int frame);
inline constexpr int ClipColours = 8;
// The index (0 to 7) of the clip colour nearest to c.
int NearestClipColour(Rgb c);

// Whether this build of libavcodec has the encoder.
bool HasEncoder(const std::string& name);

// Writes the clip as an mp4 file.
Engine::Result<> WriteTestClip(const std::filesystem::path& file, const TestClip& clip);

} // namespace Quildor::Testing
