#pragma once
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Quildor::Arena {

// The adaptive frame-rate governor: it starts at the fastest rate that divides the display's
// refresh rate evenly, measures frames in windows of two seconds, and steps down to the next
// slower rate after two slow windows in a row. It never steps back up by itself; a match set-up
// resets it to the fastest rate.
class FramePacer {
public:
    // Where a target rate goes: vertical sync off and the frame loop's target rate.
    using ApplyTarget = std::function<void(int rate)>;

    static constexpr float WindowSeconds = 2;
    static constexpr float SlowFactor = 1.12f;
    static constexpr int SlowWindowsToStep = 2;

    // refreshHz: the display's refresh rate as reported. Applies the first target at once.
    FramePacer(double refreshHz, ApplyTarget apply);

    // For i = 1 .. 8, each hz / i that divides hz and lies in 30 .. 90, fastest first; 60, 30 when
    // none does.
    static std::vector<int> Candidates(int hz);
    // A reported refresh rate rounded to whole hertz, halves to even; outside 50 .. 240 it is 60.
    static int RoundRefreshRate(double hz);

    void Reset();
    // Once per frame with the unscaled frame time.
    void Frame(float unscaledDt);
    void Apply();
    int Target() const { return rates[static_cast<std::size_t>(level)]; }

    // Once at start-up: a phone with 4096 MB of memory or less and a shorter screen side above
    // 760 pixels renders at 720 on that side. Only phones have that switch; elsewhere nothing
    // changes.
    static void ScaleResolutionForWeakPhones();
    // The resolution such a phone gets, or nothing to keep its own.
    static std::optional<std::pair<int, int>> WeakPhoneResolution(int memoryMb, int width, int height);

    const std::vector<int>& Rates() const { return rates; }
    int Level() const { return level; }
    int SlowWindows() const { return slowWindows; }

private:
    std::vector<int> rates;
    int level = 0;
    float windowTime = 0;
    float windowFrames = 0;
    int slowWindows = 0;
    ApplyTarget apply;
};

} // namespace Quildor::Arena
