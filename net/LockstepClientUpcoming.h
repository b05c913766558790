/*
 * Flattens a map of per-tick play vectors into one forward sequence without copying any play. An
 * iterator pairs a map position with an index into that tick's vector, and moves on after
 * construction and after each increment until it rests on a play or on the map's end. The view
 * keeps only a pointer to the buffer, so the buffer must outlive it.
 */
#pragma once

#include <cstddef>
#include <iterator>
#include <map>
#include <vector>

#include "sim/PlayInput.h"

namespace Quildor::Sim::Net {

// A lazy, read-only walk over the lockstep client's play buffer: tick by tick in the buffer's
// order, and in arrival order within a tick. Valid while the buffer is unchanged.
class LockstepClientUpcoming {
public:
    using Buffer = std::map<int, std::vector<PlayInput>>;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PlayInput;
        using difference_type = std::ptrdiff_t;
        using pointer = const PlayInput*;
        using reference = const PlayInput&;

        Iterator() = default;
        Iterator(Buffer::const_iterator tick, Buffer::const_iterator end) : tick(tick), end(end) {
            SkipEmpty();
        }

        reference operator*() const { return tick->second[index]; }
        pointer operator->() const { return &tick->second[index]; }
        Iterator& operator++() {
            ++index;
            SkipEmpty();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.tick == b.tick && a.index == b.index;
        }

    private:
        // Resetting index on each move lets a finished iterator equal end(), whose index is 0.
        // With two plays at tick 5 and an empty tick 7, incrementing from index 1 gives 2, then
        // passes both ticks.
        void SkipEmpty() {
            while (tick != end && index >= tick->second.size()) ++tick, index = 0;
        }

        Buffer::const_iterator tick{};
        Buffer::const_iterator end{};
        std::size_t index = 0;
    };

    explicit LockstepClientUpcoming(const Buffer& buffer) : buffer(&buffer) {}

    Iterator begin() const { return Iterator(buffer->begin(), buffer->end()); }
    Iterator end() const { return Iterator(buffer->end(), buffer->end()); }

private:
    const Buffer* buffer;
};

} // namespace Quildor::Sim::Net
