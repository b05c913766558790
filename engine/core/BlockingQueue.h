#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace Quildor::Engine {

// A thread-safe first-in-first-out queue under one mutex, for threads that may wait (the battle
// connection's threads and the main thread share two of them). Adding and taking without waiting
// never block for longer than another thread's add or take; Take waits for an item, for the queue
// to be closed, or for a stop request.
template <typename T>
class BlockingQueue {
public:
    // Appends an item; false (and the item is dropped) once the queue is closed for adding.
    bool Add(T item) {
        {
            std::lock_guard lock(mutex);
            if (closed) return false;
            items.push_back(std::move(item));
        }
        ready.notify_one();
        return true;
    }

    // The oldest item, if there is one, without waiting.
    std::optional<T> TryTake() {
        std::lock_guard lock(mutex);
        if (items.empty()) return std::nullopt;
        T item = std::move(items.front());
        items.pop_front();
        return item;
    }

    // Waits for the oldest item; nothing once the queue is closed and empty or a stop is requested.
    std::optional<T> Take(std::stop_token stop) {
        std::unique_lock lock(mutex);
        ready.wait(lock, stop, [&] { return !items.empty() || closed; });
        if (stop.stop_requested() || items.empty()) return std::nullopt;
        T item = std::move(items.front());
        items.pop_front();
        return item;
    }

    // No more adding; items already queued can still be taken.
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
    std::deque<T> items;
    bool closed = false;
};

} // namespace Quildor::Engine
