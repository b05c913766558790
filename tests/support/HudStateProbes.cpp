// The UI kit's statics that the HUD fills when it is built and every test must leave as it found
// them: the art kit and the two button sprites it lends. Linked into every executable that links
// quildor_test_hud, which nothing calls: it registers itself.
#include <memory>
#include <string>

#include "tests/support/HudTestAccess.h"
#include "tests/support/StateProbe.h"

namespace Quildor::Testing {
namespace {

struct LentArt {
    Arena::ArtKit* Art = nullptr;
    Engine::SpritePtr Button, Dark;
    bool operator==(const LentArt&) const = default;

    static LentArt Now() { return {HudTestAccess::Art(), Arena::Hud::ButtonArt, Arena::Hud::ButtonDarkArt}; }
    void Apply() const {
        HudTestAccess::SetArt(Art);
        Arena::Hud::ButtonArt = Button;
        Arena::Hud::ButtonDarkArt = Dark;
    }
    std::string Show() const {
        auto name = [](const Engine::SpritePtr& s) {
            return s ? "\"" + s->Name() + "\"" : std::string("none");
        };
        return std::string(Art ? "a kit" : "no kit") + ", button art " + name(Button) + ", dark " +
               name(Dark);
    }
};

const bool registered = [] {
    AddStateProbe(std::make_unique<ValueProbe<LentArt>>(
        "the art the HUD lends its UI kit (Hud::art, ButtonArt, ButtonDarkArt)", "a HudArtGuard",
        [] { return LentArt::Now(); }, [](const LentArt& a) { a.Apply(); },
        [](const LentArt& a) { return a.Show(); }));
    return true;
}();

} // namespace
} // namespace Quildor::Testing
