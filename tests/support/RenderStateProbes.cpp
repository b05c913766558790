// The presentation's statics that the match set-up fills and every test must leave as it found
// them: the seat flip, the seats' looks and the light pools' tints. Linked into every executable that links
// quildor_test_render, which nothing calls: it registers itself.
#include <array>
#include <memory>
#include <sstream>
#include <string>

#include "render/Ambience.h"
#include "render/View.h"
#include "tests/support/LooksGuard.h"
#include "tests/support/StateProbe.h"

namespace Quildor::Testing {
namespace {

const bool registered = [] {
    AddStateProbe(std::make_unique<ValueProbe<bool>>(
        "View::Flip", "a FlipGuard", [] { return Arena::View::Flip; },
        [](const bool& flip) { Arena::View::Flip = flip; },
        [](const bool& flip) { return std::string(flip ? "true" : "false"); }));
    AddStateProbe(std::make_unique<ValueProbe<LooksState>>(
        "the seats' looks (Looks::Own, Enemy, Wheel and the portraits)", "a LooksGuard",
        [] { return LooksState::Now(); }, [](const LooksState& s) { s.Apply(); },
        [](const LooksState& s) {
            std::ostringstream out;
            out << s;
            return out.str();
        }));
    AddStateProbe(std::make_unique<ValueProbe<std::array<Engine::Color, 2>>>(
        "Ambience::HalfGlow", "a ValueGuard on it", [] { return Arena::Ambience::HalfGlow; },
        [](const std::array<Engine::Color, 2>& glow) { Arena::Ambience::HalfGlow = glow; },
        [](const std::array<Engine::Color, 2>& glow) {
            std::ostringstream out;
            for (const Engine::Color& c : glow)
                out << "(" << c.r << " " << c.g << " " << c.b << " " << c.a << ")";
            return out.str();
        }));
    return true;
}();

} // namespace
} // namespace Quildor::Testing
