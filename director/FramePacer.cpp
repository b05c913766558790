/*
 * Picks the frame rate the game aims for and lowers it when frames keep coming too slowly. The
 * constructor turns the display's rate into a list of rates and hands the first to the callback;
 * Frame judges each window and moves level, the index that Target reads, down that list. Reset
 * clears the window and goes back to the first entry.
 */
#include "director/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace Quildor::Arena {
namespace {

// Rounds half to even, as the refresh rate and the weak phones' resolution are rounded.
double RoundHalfEven(double x) {
    const double down = std::floor(x);
    const double rest = x - down;
    if (rest > 0.5) return down + 1;
    if (rest < 0.5) return down;
    // An exact half goes to the even neighbour: 59.5 has the odd floor 59 and gives 60, while 60.5
    // gives 60 too.
    return std::fmod(down, 2) == 0 ? down : down + 1;
}

} // namespace

FramePacer::FramePacer(double refreshHz, ApplyTarget apply)
    : rates(Candidates(RoundRefreshRate(refreshHz))), apply(std::move(apply)) {
    Apply();
}

int FramePacer::RoundRefreshRate(double hz) {
    if (!std::isfinite(hz)) return 60;
    const double rounded = RoundHalfEven(hz);
    if (rounded < 50 || rounded > 240) return 60;
    return static_cast<int>(rounded);
}

std::vector<int> FramePacer::Candidates(int hz) {
    std::vector<int> out;
    for (int i = 1; i <= 8; ++i) {
        // Rising divisors give falling rates: 120 yields 60, 40 and 30, as 120 itself is above 90
        // and 24 is below 30.
        if (hz % i != 0) continue;
        const int rate = hz / i;
        if (rate >= 30 && rate <= 90) out.push_back(rate);
    }
    // Target indexes this list, so it must not be empty; 97 divides only by 1 and lands here.
    if (out.empty()) out = {60, 30};
    return out;
}

void FramePacer::Reset() {
    level = 0;
    windowTime = 0;
    windowFrames = 0;
    slowWindows = 0;
    Apply();
}

void FramePacer::Frame(float unscaledDt) {
    windowTime += unscaledDt;
    windowFrames += 1;
    if (windowTime < WindowSeconds) return;
    const float averageMs = windowTime / windowFrames * 1000;
    // At 60 the limit is 16.67 ms times 1.12, about 18.7 ms.
    const float slowerThan = 1000.0f / static_cast<float>(Target()) * SlowFactor;
    windowTime = 0;
    windowFrames = 0;
    if (averageMs <= slowerThan) {
        slowWindows = 0;
        return;
    }
    ++slowWindows;
    if (slowWindows >= SlowWindowsToStep && level < static_cast<int>(rates.size()) - 1) {
        ++level;
        slowWindows = 0;
        Apply();
    }
}

void FramePacer::Apply() {
    if (apply) apply(Target());
}

void FramePacer::ScaleResolutionForWeakPhones() {
    // Only a phone can change its rendering resolution under the game; this build runs in a
    // desktop window, whose size the player chooses.
}

std::optional<std::pair<int, int>> FramePacer::WeakPhoneResolution(int memoryMb, int width, int height) {
    if (memoryMb > 4096) return std::nullopt;
    const int shorter = std::min(width, height);
    if (shorter <= 760) return std::nullopt;
    const double k = 720.0 / shorter;
    return std::pair<int, int>{static_cast<int>(RoundHalfEven(width * k)),
                               static_cast<int>(RoundHalfEven(height * k))};
}

} // namespace Quildor::Arena
