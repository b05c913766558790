#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/Sprite.h"
#include "engine/gfx/Vec2.h"
#include "engine/ui/Panel.h"
#include "hud/Hud.h"
#include "render/ArtKit.h"
#include "sim/Cards.h"
#include "sim/PlayerState.h"
#include "tests/support/FixedAdvanceMeasurer.h"
#include "tests/support/HudFixtureArt.h"
#include "tests/support/HudTestAccess.h"
#include "tests/support/RecordingAssetLoader.h"
#include "tests/support/UiFixtureArt.h"

namespace Quildor::Testing {

// What the HUD reported, in order: the operation's name and what it carried.
struct HudCall {
    std::string What;
    int Slot = -1;
    Engine::Vec2 Screen;
    bool OverHand = false;
    std::string Text;
};

class RecordingHudHandler : public Arena::Hud::IHandler {
public:
    std::vector<HudCall> Calls;
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& c : Calls) out.push_back(c.What);
        return out;
    }
    void CardDown(int slot, Engine::Vec2 screen) override { Add("CardDown", slot, screen); }
    void CardMove(int slot, Engine::Vec2 screen, bool overHand) override {
        Add("CardMove", slot, screen, overHand);
    }
    void CardUp(int slot, Engine::Vec2 screen, bool overHand) override {
        Add("CardUp", slot, screen, overHand);
    }
    void CardCancel(int slot) override { Add("CardCancel", slot); }
    void ArenaTap(Engine::Vec2 screen) override { Add("ArenaTap", -1, screen); }
    void PlayAgain() override { Add("PlayAgain"); }
    void ToggleStats() override { Add("ToggleStats"); }
    void Online(const std::string& url) override { Add("Online", -1, {}, false, url); }
    void Practice() override { Add("Practice"); }
    void Cancel() override { Add("Cancel"); }
    void Emote(const std::string& id) override { Add("Emote", -1, {}, false, id); }

private:
    void Add(std::string what, int slot = -1, Engine::Vec2 screen = {}, bool overHand = false,
             std::string text = {}) {
        Calls.push_back({std::move(what), slot, screen, overHand, std::move(text)});
    }
};

// A HUD as the director makes it, with fakes: an art kit over a recording loader (no art, or the
// fixture art painted in place of authored art), a recording handler, a card-art provider that
// hands every card the fixture still and counts what it was asked, and a screen. Text is measured
// with fixed advances unless FreeType is asked for (pictures of it).
struct HudRigOptions {
    enum class Art { None, Fixtures };
    Art Pictures = Art::None;
    int Width = 1080, Height = 1920;
    bool FreeType = false;
    // Resources taken back out of the stocked fixture art ("Ui/lantern-off").
    std::vector<std::string> Without = {};
};

struct HudRig {
    using Options = HudRigOptions;
    using Art = HudRigOptions::Art;

    HudArtGuard guard;
    RecordingAssetLoader loader;
    std::unique_ptr<Arena::ArtKit> kit;
    RecordingHudHandler handler;
    std::vector<int> artAsked;
    std::unique_ptr<Arena::Hud> hud;

    explicit HudRig(Options o = Options()) {
        if (o.Pictures == Art::Fixtures) {
            UiFixtureArt::Stock(loader);
            HudFixtureArt::Stock(loader);
        }
        for (const auto& name : o.Without) loader.Sprites.erase(name);
        kit = std::make_unique<Arena::ArtKit>(loader);
        Engine::Ui::Panel::Options panel;
        if (!o.FreeType) panel.Measurer = std::make_shared<FixedAdvanceMeasurer>();
        hud = std::make_unique<Arena::Hud>(
            handler,
            [this](int card) {
                artAsked.push_back(card);
                return UiFixtureArt::Still();
            },
            *kit, std::move(panel));
        hud->SetScreen(o.Width, o.Height);
    }
    HudRig(const HudRig&) = delete;
    HudRig& operator=(const HudRig&) = delete;

    Arena::Hud& operator*() { return *hud; }
    Arena::Hud* operator->() { return hud.get(); }

    // One frame: the HUD's tick and the layout drawing would do.
    void Frame(float dt = 1.0f / 60) {
        hud->Tick(dt);
        hud->Layout();
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    Engine::Ui::Element& Find(std::string_view name) {
        Engine::Ui::Element* e = hud->UiPanel().Root().Find(name);
        if (!e) throw std::runtime_error("no element named " + std::string(name));
        return *e;
    }
    template <typename T>
    T& Find(std::string_view name) {
        return dynamic_cast<T&>(Find(name));
    }
    // The centre of an element's drawn box on the panel.
    Engine::Vec2 Centre(std::string_view name) {
        Engine::Rect r = Find(name).PanelBox();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }

    // A player's state with this hand, Next card and milli-energy.
    static Sim::PlayerState Player(std::vector<std::string_view> handIds, std::string_view next, int energy) {
        Sim::PlayerState p;
        for (size_t i = 0; i < 4; ++i) p.Hand[i] = Sim::Cards::IndexOf(handIds[i]);
        p.Queue = {Sim::Cards::IndexOf(next), 0, 0, 0};
        p.Energy = energy;
        return p;
    }
};

} // namespace Quildor::Testing
