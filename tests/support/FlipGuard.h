#pragma once
#include "render/View.h"

namespace Quildor::Testing {

// Seats the local player for the life of the object (`View::Flip`: true for seat 1) and puts the
// previous seat back afterwards.
class FlipGuard {
public:
    explicit FlipGuard(bool flip = Arena::View::Flip) : previous(Arena::View::Flip) {
        Arena::View::Flip = flip;
    }
    ~FlipGuard() { Arena::View::Flip = previous; }
    FlipGuard(const FlipGuard&) = delete;
    FlipGuard& operator=(const FlipGuard&) = delete;

private:
    bool previous;
};

} // namespace Quildor::Testing
