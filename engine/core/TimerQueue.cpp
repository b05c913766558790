#include "engine/core/TimerQueue.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace Quildor::Engine {

TimerQueue::Id TimerQueue::At(double at, std::function<void()> fn) {
    const Id id = nextId++;
    // After every call due at the same time or earlier: equal times keep their queueing order.
    const auto place =
        std::upper_bound(calls.begin(), calls.end(), at, [](double t, const Call& c) { return t < c.At; });
    calls.insert(place, Call{at, id, std::move(fn)});
    return id;
}

bool TimerQueue::Cancel(Id id) {
    const auto it = std::find_if(calls.begin(), calls.end(), [id](const Call& c) { return c.Number == id; });
    if (it == calls.end()) return false;
    calls.erase(it);
    return true;
}

void TimerQueue::Run(double now) {
    // Only what was queued before this Run began may run in it.
    const Id last = nextId - 1;
    for (;;) {
        const auto it = std::find_if(calls.begin(), calls.end(),
                                     [&](const Call& c) { return c.At > now || c.Number <= last; });
        if (it == calls.end() || it->At > now) return;
        std::function<void()> fn = std::move(it->Fn);
        calls.erase(it);
        try {
            fn();
        } catch (const std::exception& e) {
            Log(std::string("Quildor timers: a delayed call failed: ") + e.what());
        } catch (...) {
            Log("Quildor timers: a delayed call failed");
        }
    }
}

} // namespace Quildor::Engine
