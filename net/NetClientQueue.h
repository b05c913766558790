#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace Quildor::Arena {

// The thread-safe first-in-first-out queue of texts that the battle connection's threads share
// with the main thread. Adding and taking without waiting never block for longer than another
// thread's add or take; Take waits for a text, for the queue to be closed, or for a stop request.
class NetClientQueue {
public:
    // Appends a text; false (and the text is dropped) once the queue is closed for adding.
    bool Add(std::string text) {
        {
            std::lock_guard lock(mutex);
            if (closed) return false;
            items.push_back(std::move(text));
        }
        ready.notify_one();
        return true;
    }

    // The oldest text, if there is one, without waiting.
    std::optional<std::string> TryTake() {
        std::lock_guard lock(mutex);
        if (items.empty()) return std::nullopt;
        std::string text = std::move(items.front());
        items.pop_front();
        return text;
    }

    // Waits for the oldest text; nothing once the queue is closed and empty or a stop is requested.
    std::optional<std::string> Take(std::stop_token stop) {
        std::unique_lock lock(mutex);
        ready.wait(lock, stop, [&] { return !items.empty() || closed; });
        if (stop.stop_requested() || items.empty()) return std::nullopt;
        std::string text = std::move(items.front());
        items.pop_front();
        return text;
    }

    // No more adding; texts already queued can still be taken.
    void Close() {
        {
            std::lock_guard lock(mutex);
            closed = true;
        }
        ready.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable_any ready;
    std::deque<std::string> items;
    bool closed = false;
};

} // namespace Quildor::Arena
