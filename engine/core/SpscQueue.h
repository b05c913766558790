#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace Quildor::Engine {

// A bounded lock-free queue between exactly one producer thread and one consumer thread, for a
// consumer that must never wait on a lock (the audio callback, fed by the main thread). Each
// slot is written only by the producer while it is free and read only by the consumer while it is
// full; the two indices publish that with release/acquire. Capacity must be a power of two.
template <typename T, std::size_t Capacity>
class SpscQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    // Producer side. False when the queue is full (the item is left untouched).
    bool Push(T&& item) {
        const std::size_t at = head.load(std::memory_order_relaxed);
        if (at - tail.load(std::memory_order_acquire) == Capacity) return false;
        slots[at & (Capacity - 1)] = std::move(item);
        head.store(at + 1, std::memory_order_release);
        return true;
    }

    // Consumer side. The slot is moved out and reset, so a popped item holds nothing in the queue.
    std::optional<T> Pop() {
        const std::size_t at = tail.load(std::memory_order_relaxed);
        if (at == head.load(std::memory_order_acquire)) return std::nullopt;
        std::optional<T> item(std::move(slots[at & (Capacity - 1)]));
        slots[at & (Capacity - 1)] = T{};
        tail.store(at + 1, std::memory_order_release);
        return item;
    }

private:
    std::array<T, Capacity> slots{};
    alignas(64) std::atomic<std::size_t> head{0};
    alignas(64) std::atomic<std::size_t> tail{0};
};

} // namespace Quildor::Engine
