/*
 * Builds the home screens over a client, an art folder and a panel, then drives them step by step.
 * Frame moves time; Pump takes the replies in flight without ticking the screens. Presses go
 * through the panel's own pointer events and end in a layout, so a search made right after sees
 * the result. Find, Label and Texts share one walk over the element tree.
 */
#include "tests/support/HomeRig.h"

#include <functional>

#include "tests/support/HomeFixtureArt.h"

namespace Quildor::Testing {

using Engine::Ui::Element;
using Engine::Ui::PointerEventType;

HomeRig::HomeRig(const Options& options) {
    meta = std::make_unique<MetaRig>(options.Mode, options.Server);
    // Written before the loader and the kit are made over the same folder, so the pictures are
    // there however early either of them reads.
    if (options.Art) HomeFixtureArt::Write(assets.Path(), options.ArtNames);
    loader = std::make_unique<Engine::FolderAssetLoader>(assets.Path());
    kit = std::make_unique<Arena::ArtKit>(*loader);
    // What the HUD's constructor does for the kit before the home screens are built.
    HudTestAccess::LendArt(*kit);
    panel.SetScreen(1080, 1920);
    home = std::make_unique<Arena::Home>(
        panel.Root(), meta->Api(), handler, [](int) { return Engine::SpritePtr(); }, *kit,
        Arena::Home::Context{meta->Settings(), opener, meta->Clock(), assets.Path(), options.PublicBuild});
    home->Sfx = sfx.Hook();
    if (options.SignIn) meta->SignIn();
    if (options.Show) home->Show(true, meta->PlayUrl());
    Layout();
}

HomeRig::~HomeRig() {
    // The screens leave the panel before it goes; the client outlives them.
    home.reset();
}

void HomeRig::Frame(float dt) {
    meta->Clock().Advance(dt);
    meta->Poll();
    // After DestroyHome the clock, the client and the panel still move on, so a late reply is
    // taken with no screens left.
    if (home) home->Tick(dt);
    panel.Update(dt);
}

void HomeRig::Frames(float seconds, float dt) {
    // Whole frames, counted so that rounding does not add or drop one.
    const int n = static_cast<int>(seconds / dt + 0.5f);
    // With 0.1 seconds at 1/60 the quotient is about 6, and adding 0.5 before the cut gives 6
    // frames. Less than half a frame's time runs none.
    for (int i = 0; i < n; ++i) Frame(dt);
}

void HomeRig::Pump() {
    meta->Pump();
    Layout();
}

bool HomeRig::Tap(Element& e) {
    Layout();
    if (!e.Displayed() || !e.Attached()) return false;
    const Engine::Rect box = e.PanelBox();
    const Engine::Vec2 middle{box.x + box.w / 2, box.y + box.h / 2};
    // Only what a finger would reach: the element itself or something inside it.
    for (Element* hit = panel.Pick(middle); hit; hit = hit->Parent()) {
        // Climbing from the hit to its parents lets a tap that lands on a button's label count for
        // the button.
        if (hit == &e) {
            TapAt(middle);
            return true;
        }
    }
    return false;
}

void HomeRig::TapAt(Engine::Vec2 point) {
    panel.SendPointer(PointerEventType::Down, point);
    panel.SendPointer(PointerEventType::Up, point);
    Layout();
}

void HomeRig::PressAt(Engine::Vec2 point) {
    panel.SendPointer(PointerEventType::Down, point);
    // The offset exceeds the 1080 by 1920 panel on both axes, so a press anywhere on it is
    // released outside.
    panel.SendPointer(PointerEventType::Up, point + Engine::Vec2{4000, 4000});
    Layout();
}

namespace {

// A false from visit skips only the children of e; its siblings still come, which is why the
// searches test `found` first.
template <typename Visit>
void Walk(Element& e, const Visit& visit) {
    if (e.Hidden()) return;
    if (!visit(e)) return;
    for (const auto& child : e.Children()) Walk(*child, visit);
}

} // namespace

Element* HomeRig::Find(std::string_view name) {
    Element* found = nullptr;
    Walk(panel.Root(), [&](Element& e) {
        if (found) return false;
        if (e.Name == name) found = &e;
        return !found;
    });
    return found;
}

Engine::Ui::Label* HomeRig::Label(std::string_view text) {
    Engine::Ui::Label* found = nullptr;
    Walk(panel.Root(), [&](Element& e) {
        if (found) return false;
        auto* l = dynamic_cast<Engine::Ui::Label*>(&e);
        if (l && l->Text() == text) found = l;
        return !found;
    });
    return found;
}

std::vector<std::string> HomeRig::Texts(Element& e) {
    std::vector<std::string> out;
    Walk(e, [&](Element& x) {
        if (auto* l = dynamic_cast<Engine::Ui::Label*>(&x); l && !l->Text().empty()) out.push_back(l->Text());
        return true;
    });
    return out;
}

} // namespace Quildor::Testing
