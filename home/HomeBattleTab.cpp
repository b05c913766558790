// The Battle tab's own content (the hero picture when the captain has no key art), the captain
// arrows and the change of captain they make.
#include <algorithm>

#include "engine/core/SettingsStore.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "home/Home.h"
#include "home/LivingPicture.h"
#include "hud/Hud.h"
#include "meta/MetaApi.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

Home::ButtonPtr Home::Arrow(std::string glyph, std::function<void()> onClick) {
    auto b = Make<Button>(std::move(glyph), std::move(onClick));
    Style& s = b->Style();
    s.Width = 118;
    s.Height = 170;
    s.FontSize = 120;
    s.TextColor = Color{1, 0.96f, 0.88f, 1};
    s.BackgroundColor = {0.05f, 0.02f, 0.04f, 0.6f};
    s.SetRadius(30);
    s.SetBorderWidth(2);
    Hud::SetBorder(*b, {1, 0.85f, 0.6f, 0.35f});
    s.Padding.Bottom = 14;
    s.TextAnchor = TextAnchor::MiddleCenter;
    return b;
}

void Home::ChangeCaptain(int step) {
    const std::vector<std::string> list = Available();
    if (list.size() < 2) return;
    const auto n = static_cast<int>(list.size());
    // A captain without key art counts as the first of the list.
    const auto found = std::find(list.begin(), list.end(), captain);
    const int i = found == list.end() ? 0 : static_cast<int>(found - list.begin());
    captain = list[static_cast<std::size_t>(((i + step) % n + n) % n)];
    context.Settings.SetString("captain", captain);
    // A failed write is logged by the store; the choice holds for this run all the same.
    (void)context.Settings.Save();
    if (api.SignedIn()) {
        api.Equip("captain", captain, Guard([this](const std::optional<WardrobeView>& w) {
                      // The choice stands on this phone either way.
                      if (!w) Toast(api.Error().value_or(""));
                  }));
    }
    StartLoop(true);
    Redraw();
}

void Home::BattleTab(const ProfileView*) {
    loop.hero = nullptr;
    // Key art fills the screen's background; the hero stands in only without it.
    if (kit.Ui("home-key-" + captain)) return;
    const TexturePtr picture = kit.Loader().LoadTexture("Ui/hero-kitsune");
    if (!picture || picture->Width() <= 0) return;
    auto hero = Make<LivingPicture>(picture);
    hero->Name = "hero";
    hero->Style().Width = 960;
    hero->Style().Height =
        960.0f * static_cast<float>(picture->Height()) / static_cast<float>(picture->Width());
    hero->OnClick([this, self = std::weak_ptr<LivingPicture>(hero)] {
        if (const auto h = self.lock()) h->Hop();
        handler.HeroTapped();
    });
    // Centred across the content, a little below its top.
    ElementPtr row = Row();
    row->Name = "hero-row";
    row->SetPicking(false);
    row->Style().Margin.Top = 10;
    row->Add(hero);
    content->Add(row);
    loop.hero = hero;
}

} // namespace Quildor::Arena
