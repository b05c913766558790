#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Quildor::Engine {

// Every clip the game plays: one channel at the mixer's rate, decoded up front (never streamed).
// Clips are shared read-only between the game and the mixer, so they are handed around as
// `ClipPtr` and never change once made.
struct AudioClip {
    static constexpr int Rate = 22050;

    std::string Name;
    std::vector<float> Samples;

    std::size_t Length() const { return Samples.size(); }
    double Seconds() const { return static_cast<double>(Samples.size()) / Rate; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

} // namespace Quildor::Engine
