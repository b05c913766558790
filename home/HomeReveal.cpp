// The loot reveal: the screen darkens, the opened chest glides to the middle and shakes, bursts
// in a flash and a spray of motes, its name and the coins fade in, and the won cards fly out of
// it into a grid before the "Nice!" button closes it. Every pose is a curve of the reveal's clock.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "home/Home.h"
#include "hud/CardFace.h"
#include "hud/Hud.h"
#include "meta/MetaApi.h"
#include "render/ArtKit.h"
#include "sim/Cards.h"
#include "sound/Sound.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

namespace {

// Plays the opening of a chest inside the popup, driven by one clock. ShowLoot builds the elements
// up front and works out when each card starts and when the show ends; UpdateReveal then advances
// the clock, derives the poses from it and calls Burst once when it reaches OpenAt. The Reveal
// object holds the state between frames and is dropped when the show closes. A press on the layer
// goes to SkipReveal, which jumps to the end or, once there, closes through CloseReveal.
constexpr float Pi = std::numbers::pi_v<float>;

float Clamp01(float k) {
    return std::clamp(k, 0.0f, 1.0f);
}

// Tiles get narrower as the count grows, so that more fit in a row of the grid: 5 cards get 180,
// 12 get 124, 19 or more get 104.
float TileWidth(std::size_t n) {
    if (n <= 5) return 180;
    if (n <= 10) return 150;
    if (n <= 18) return 124;
    return 104;
}

Color Toward(Color from, Color to, float k) {
    return {from.r + k * (to.r - from.r), from.g + k * (to.g - from.g), from.b + k * (to.b - from.b),
            from.a + k * (to.a - from.a)};
}

} // namespace

void Home::ShowLoot(Loot loot) {
    float W = screen->Size().x, H = screen->Size().y;
    // Before the first layout the size can be NaN or zero, and the positions below derive from it.
    // With both fixed numbers in use the middle point is 540, 800.
    if (!std::isfinite(W) || W <= 0) W = 1080;
    if (!std::isfinite(H) || H <= 0) H = 2000;
    auto r = std::make_unique<Reveal>();
    Reveal& v = *r;
    v.loot = std::move(loot);
    v.at = {0.5f * W, 0.4f * H};
    v.w = 460;
    if (chests.openingSlot >= 0 && chests.openingSize > 0) {
        v.from = chests.openingFrom;
        // The chest is built 460 wide and scaled to the size it had in the stall: an openingSize
        // of 230 starts it at 0.5. With no opening slot it grows in place from 0.6.
        v.fromScale = chests.openingSize / 460;
    } else {
        v.from = v.at;
        v.fromScale = 0.6f;
    }
    // Cleared only after its use above, so that a later reveal without an opening slot does not
    // glide from this chest's place.
    chests.openingSlot = -1;

    popup->Clear();
    popup->Style().BackgroundColor = Color::Clear();

    v.layer = Make<Element>();
    v.layer->Name = "reveal";
    Hud::Fill(*v.layer);
    v.layer->OnClick([this] { SkipReveal(); });

    const std::string& kind = v.loot.chest;
    const Color tint = ChestColor(kind);
    v.bloom = Pic(kit.Soft, 1000, 1000);
    v.bloom->Name = "reveal-bloom";
    At(*v.bloom, v.at.x - 500, v.at.y - 0.45f * v.w - 500);
    v.bloom->Style().ImageTint = Toward(LanternLight, tint, 0.35f);
    v.bloom->Style().Opacity = 0;
    v.layer->Add(v.bloom);

    const SpritePtr closed = kit.Ui("chest-" + kind);
    v.open = kit.Ui("chest-" + kind + "-open");
    v.chest = Pic(closed ? closed : kit.Lantern, v.w, v.w);
    v.chest->Name = "reveal-chest";
    if (!closed) v.chest->Style().ImageTint = tint;
    // Puts the picture's foot, which lies ChestFoot of the width above its lower edge, on v.at.
    // The pivot is the same point, so squashing and shaking leave the foot where it is.
    At(*v.chest, v.at.x - 0.5f * v.w, v.at.y - (1 - ChestFoot) * v.w);
    Pivot(*v.chest, 50, 100 * (1 - ChestFoot));
    v.layer->Add(v.chest);

    v.sparkLayer = Make<Element>();
    Hud::Fill(*v.sparkLayer);
    v.sparkLayer->SetPicking(false);
    v.layer->Add(v.sparkLayer);

    LabelPtr title = Line(ChestName(kind), 58, tint, 0);
    v.title = title;
    v.title->Name = "reveal-title";
    Style& ts = v.title->Style();
    ts.Position = Position::Absolute;
    ts.Left = 0;
    ts.Right = 0;
    ts.Top = std::max(v.at.y - 1.32f * v.w - 90, 24.0f);
    ts.Opacity = 0;
    v.layer->Add(v.title);

    v.coins = Make<Element>();
    v.coins->Name = "reveal-coins";
    v.coins->SetPicking(false);
    Style& cs = v.coins->Style();
    cs.Position = Position::Absolute;
    cs.Left = 0;
    cs.Right = 0;
    cs.Top = v.at.y + 30;
    cs.Direction = FlexDirection::Row;
    cs.JustifyContent = Justify::Center;
    cs.AlignItems = Align::Center;
    cs.Opacity = 0;
    if (SpritePtr coin = kit.Ui("coin")) {
        ElementPtr icon = Pic(coin, 56, 56);
        icon->Style().Position = Position::Relative;
        icon->Style().Margin.Right = 10;
        v.coins->Add(icon);
    }
    v.coinsText = Hud::Text("+0 coins", 44, {1, 0.9f, 0.55f, 1});
    v.coins->Add(v.coinsText);
    v.layer->Add(v.coins);

    // The cards this build knows; another is left out, and the timing counts the cards shown.
    std::vector<const LootCard*> shown;
    for (const LootCard& c : v.loot.cards) {
        if (Sim::Cards::Find(c.id)) {
            shown.push_back(&c);
        } else {
            Engine::Log("Quildor home: the loot card \"" + c.id +
                        "\" is not in this build's card table; left out");
        }
    }
    ElementPtr grid = Row();
    grid->Name = "reveal-grid";
    Style& gs = grid->Style();
    gs.Position = Position::Absolute;
    gs.Left = 40;
    gs.Right = 40;
    gs.Top = v.at.y + 130;
    const float tileW = TileWidth(shown.size());
    // The starts are spread over 1.2 s but lie at most 0.09 s apart: 10 cards use 0.09, 30 cards
    // use 0.04. The floor of 1 keeps an empty list from dividing by zero.
    const float step = std::min(1.2f / static_cast<float>(std::max<std::size_t>(shown.size(), 1)), 0.09f);
    const std::size_t before = liveCards.size();
    const ProfileView* p = api.Profile() ? &*api.Profile() : nullptr;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const LootCard* c = shown[i];
        std::optional<CardView> known = p ? p->Card(c->id) : std::nullopt;
        // A won card can be absent from the cached profile; it is then drawn as owned at level 1.
        if (!known) {
            known = CardView{};
            known->id = c->id;
            known->owned = true;
            known->level = 1;
        }
        auto column = Make<Element>();
        column->Name = "reveal-card";
        Style& col = column->Style();
        col.AlignItems = Align::Center;
        col.Margin = {Length(4), Length(0), Length(4), Length(6)};
        col.Opacity = 0;
        column->Add(Tile(*known, tileW, false, [] {}));
        column->Add(Hud::Text("x" + std::to_string(c->count), 26, Color::White()));
        Flyer f;
        f.el = column;
        if (c->isNew) {
            f.badge = Hud::Text("New!", 28, Gold);
            f.badge->Name = "reveal-new";
            Style& bs = f.badge->Style();
            bs.Position = Position::Absolute;
            bs.Top = -4;
            bs.Left = 0;
            bs.Rotate = Deg(-10);
            bs.Scale = Uniform(0);
            column->Add(f.badge);
        }
        f.start = 1.35f + static_cast<float>(i) * step;
        v.flyers.push_back(std::move(f));
        grid->Add(column);
    }
    v.layer->Add(grid);
    // Only the reveal animates its faces.
    v.faces.assign(liveCards.begin() + static_cast<std::ptrdiff_t>(before), liveCards.end());
    // Tile appends to liveCards, so the entries past the old size belong to this grid. They have
    // been copied to v.faces and are now cut from the shared list, else both lists would hold
    // them.
    liveCards.resize(before);
    // Leaves the last card its full flight and 0.35 s more; with no cards the end is fixed at 2.05
    // s.
    v.end = v.flyers.empty() ? 2.05f : v.flyers.back().start + Fly + 0.35f;

    v.ok = Make<Element>();
    v.ok->Name = "reveal-ok";
    Style& os = v.ok->Style();
    os.Position = Position::Absolute;
    os.Left = 0;
    os.Right = 0;
    os.Bottom = 80;
    os.AlignItems = Align::Center;
    v.ok->SetHidden(true);
    ButtonPtr nice = SmallButton("Nice!", Hud::EnergyColor, [this] { CloseReveal(); });
    nice->Name = "reveal-nice";
    v.ok->Add(nice);
    v.layer->Add(v.ok);

    v.flash = Make<Element>();
    v.flash->Name = "reveal-flash";
    Hud::Fill(*v.flash);
    v.flash->SetPicking(false);
    v.flash->Style().BackgroundColor = {1, 0.95f, 0.85f, 1};
    v.flash->Style().Opacity = 0;
    v.layer->Add(v.flash);

    popup->Add(v.layer);
    popup->SetHidden(false);
    reveal = std::move(r);
    if (Sfx) Sfx(Sound::Whoosh, 0.5f);
}

// Call only while reveal is set. The poses come from the clock and not from the previous frame, so
// a jump in t lands on the right pose; the motes and card faces advance by dt instead.
void Home::UpdateReveal(float dt) {
    Reveal& v = *reveal;
    v.t += dt;
    const float t = v.t;
    for (const auto& face : v.faces) face->Animate(dt, 1);

    const float g = Clamp01(t / 0.3f);
    v.layer->Style().BackgroundColor = {0.03f, 0.015f, 0.04f, 0.88f * g * g * (3 - 2 * g)};

    // The glide from the stall eases out over 0.4 s.
    const float p = t < 0 ? 1 : 1 - std::min(t / 0.4f, 1.0f);
    const float J = 1 - p * p * p;
    // Example: 0.2 s in, p is 0.5 and J is 0.875, so a chest that began at scale 0.5 is now at
    // 0.9375.
    const float s = v.fromScale + Clamp01(J) * (1 - v.fromScale);

    float xs = 1, ys = 1, rotation = 0, extra = 0;
    if (!v.opened) {
        const float k = Clamp01((t - 0.4f) / 0.75f);
        v.bloom->Style().Opacity = 0.3f * k;
        v.bloom->Style().SetScale(0.4f + 0.2f * k);
        if (t >= OpenAt) Burst();
        // Tested again because Burst may just have set it; that frame then takes the opened pose
        // below instead of one more shake.
        if (!v.opened) {
            xs = 1 + 0.05f * k;
            ys = 1 - 0.04f * k;
            rotation = std::sin(42 * t) * (1.5f + 7 * k * k);
            extra = -14 * std::abs(std::sin(21 * t)) * k;
        }
    }
    if (v.opened) {
        const float l = t - OpenAt;
        v.bloom->Style().Opacity = std::min(5 * l, 1.0f) * (0.8f + 0.08f * std::sin(2.4f * t));
        v.bloom->Style().SetScale(0.5f + 0.6f * (1 - std::exp(-4 * l)));
        v.flash->Style().Opacity = std::max(0.85f - 2.6f * l, 0.0f);
        Fade(*v.title, (l - 0.1f) / 0.3f, 24);
        Fade(*v.coins, (l - 0.25f) / 0.3f, 24);
        // The count rises fast and then slows: at l = 0.6, u is 0.5 and e is 0.875, so 200 coins
        // read 175.
        const float u = 1 - Clamp01((l - 0.25f) / 0.7f);
        const float e = 1 - u * u * u;
        // Rounded to the nearest whole coin, halves to even.
        const auto value =
            static_cast<int64_t>(std::nearbyint(static_cast<double>(e) * static_cast<double>(v.loot.coins)));
        SetText(*v.coinsText, "+" + Grouped(value) + " coins");
        xs = ys = 1 + 0.16f * std::exp(-6 * l) * std::cos(17 * l);
    }
    Style& chest = v.chest->Style();
    chest.SetTranslate((1 - J) * (v.from.x - v.at.x), (1 - J) * (v.from.y - v.at.y) + extra);
    chest.Rotate = Deg(rotation);
    chest.Scale = Scaled(s * xs, s * ys);

    for (std::size_t i = 0; i < v.flyers.size(); ++i) {
        Flyer& f = v.flyers[i];
        if (f.start > t) continue;
        if (!f.placed) {
            const float w = f.el->Size().x;
            // Not laid out yet: its flight waits a frame.
            if (!std::isfinite(w) || w <= 0) continue;
            const Engine::Rect box = f.el->PanelBox(false);
            // The landing place is measured once and turned into screen coordinates, the same ones
            // v.at uses, so that the translation below can be a plain difference.
            f.home = screen->ToLocal({box.x + box.w / 2, box.y + box.h / 2});
            f.placed = true;
        }
        const float X = Clamp01((t - f.start) / Fly);
        const float Y = (1 - X) * (1 - X) * (1 - X);
        Style& fs = f.el->Style();
        // Y falls from 1 to 0, so the card starts at the chest and ends untranslated in its grid
        // place. The sine term lifts it by up to 140 at half flight, as y grows downwards.
        fs.SetTranslate(Y * (v.at.x - f.home.x),
                        Y * (v.at.y - 0.42f * v.w - f.home.y) + 140 * std::sin(-Pi * X));
        fs.SetScale(0.3f + 0.7f * EaseOutBack(X));
        fs.Rotate = Deg(Y * (i % 2 == 1 ? 28.0f : -28.0f));
        fs.Opacity = Clamp01(5 * X);
        if (X >= 1 && !f.landed) {
            f.landed = true;
            if (!v.quiet && Sfx) Sfx(Sound::Pick, 0.35f);
        }
        if (f.badge) f.badge->Style().SetScale(EaseOutBack(Clamp01((t - f.start - Fly) / 0.3f)));
    }

    UpdateMotes(v.sparks, dt);

    if (t >= v.end) {
        v.done = true;
        v.ok->SetHidden(false);
        Fade(*v.ok, (t - v.end) * 4, 16);
    }
}

void Home::Burst() {
    Reveal& v = *reveal;
    v.opened = true;
    if (v.open && v.open->TexelRect().w > 0) {
        // The opened picture keeps the chest's width and its foot on the middle point.
        const float height = v.w * v.open->TexelRect().h / v.open->TexelRect().w;
        Style& cs = v.chest->Style();
        cs.BackgroundImage = Image::Of(v.open);
        cs.Height = height;
        cs.Top = v.at.y - height + ChestFoot * v.w;
        // The pivot is a percentage of the height, so a picture of another shape needs a new one.
        // At a height of 460 it equals the closed chest's value; at other heights it still marks
        // the foot.
        cs.OriginY = Pct((1 - ChestFoot * v.w / height) * 100);
    }
    v.flash->Style().Opacity = 0.85f;
    // With draws from 0 to 1 the angle runs from -2.6 to -0.55 radians. The sine is negative over
    // that whole range, so the motes start upwards, fanned to both sides.
    for (int m = 0; m < 28; ++m) {
        // Six draws in the order the values are listed.
        const float a = 2.05f * rng.Next() - 2.6f;
        const float speed = 380 + 620 * rng.Next();
        const float x = v.at.x - 60 + 120 * rng.Next();
        const float y = v.at.y - 0.42f * v.w - 20 + 40 * rng.Next();
        const float life = 0.6f + 0.6f * rng.Next();
        const float size = 14 + 20 * rng.Next();
        const Color c = m % 3 == 0   ? Color{1, 0.97f, 0.9f, 1}
                        : m % 3 == 1 ? Color{1, 0.82f, 0.4f, 1}
                                     : LanternLight;
        SpawnMote(v.sparkLayer.get(), v.sparks, {x, y}, {speed * std::cos(a), speed * std::sin(a)}, life,
                  size, c, 1400);
    }
    if (!v.quiet && Sfx) {
        Sfx(Sound::Firework, 0.8f);
        Sfx(Sound::Sparkle, 0.6f);
    }
}

void Home::SkipReveal() {
    if (!reveal) return;
    if (reveal->done) {
        CloseReveal();
        return;
    }
    reveal->quiet = true;
    // Only the clock moves here; the next UpdateReveal does the burst if it is still due, without
    // its sounds, and sets done. The max keeps a clock already past the end from going back.
    reveal->t = std::max(reveal->t, reveal->end);
}

void Home::CloseReveal() {
    if (!reveal) return;
    reveal.reset();
    popup->SetHidden(true);
    popup->Clear();
    // ShowLoot made the popup's background clear because the reveal darkens its own layer; the
    // veil is put back for the popup's next use.
    popup->Style().BackgroundColor = PopupVeil;
}

} // namespace Quildor::Arena
