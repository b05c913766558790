// The Chests tab: the chest slots on the festival stall with their tags and motion, the taps that
// unlock and open them, their sparks, and the odds popup.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/Label.h"
#include "home/Home.h"
#include "hud/Hud.h"
#include "meta/MetaApi.h"
#include "render/ArtKit.h"
#include "sound/Sound.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

namespace {

// Lays the chest slots out on two rows of the stall and keeps the filled ones moving. Spot draws a
// slot and adds a filled one to chests.slots; UpdateChestTimers then sets the mode of each entry
// from its seconds left, and AnimateChest moves the picture by that mode. Taps go through TapChest
// to an unlock request, a notice or StartOpen, which marks chests.openingSlot to bar a second
// opening. The odds are cached in chests.odds and feed both the unlock times on the tags and the
// popup.
constexpr std::array<std::string_view, 4> RarityNames{"Common", "Rare", "Epic", "Legendary"};
constexpr std::string_view FillHint = "Win an online battle to fill this spot";

// Height over width; a missing sprite or one without width gives 0 instead of a division by zero.
float RatioOf(const SpritePtr& s) {
    return s && s->TexelRect().w > 0 ? s->TexelRect().h / s->TexelRect().w : 0.0f;
}

// A chance in per cent with at most one decimal ("{0:0.#}"): 80, 2.5, 0.3.
std::string Percent(double v) {
    // Rounding to tenths first decides the format: 2.96 becomes 30 tenths and prints as 3, while
    // 2.5 is 25 tenths and keeps its decimal.
    const double tenths = std::round(v * 10);
    char text[64];
    if (std::fmod(tenths, 10) == 0)
        std::snprintf(text, sizeof text, "%.0f", tenths / 10);
    else
        std::snprintf(text, sizeof text, "%.1f", tenths / 10);
    return text;
}

} // namespace

void Home::ChestsTab(const ProfileView& p) {
    ElementPtr scene = Scene();
    ElementPtr stage = Stall("Chests");
    scene->Add(stage);

    // Half the slots on the shelf (the odd one there too), the rest on the counter.
    const auto n = static_cast<int>(p.chests.size());
    // With five slots perRow is 3: the shelf gets indices 0 to 2 and the counter 3 and 4. The
    // counter divides the same width by its own two, so its cells are wider and the row still
    // fills the stall.
    const int perRow = std::max(1, (n + 1) / 2);
    bool ghostGiven = false;
    for (int i = 0; i < n; ++i) {
        const ChestView& c = p.chests[static_cast<std::size_t>(i)];
        const bool shelf = i / perRow == 0;
        const int inRow = shelf ? std::min(perRow, n) : n - perRow;
        const float cell = (InnerRight - InnerLeft) / static_cast<float>(inRow);
        const float x = InnerLeft + (static_cast<float>(i % perRow) + 0.5f) * cell;
        const float size = std::min(cell - 70, 370.0f);
        std::string ghost;
        // Only the first empty slot previews the next chest; later empty ones get the plain tag.
        if (c.kind.empty() && !ghostGiven) {
            ghost = p.nextChest;
            ghostGiven = true;
        }
        Spot(*stage, c, x, shelf ? ShelfBase : CounterBase, size, ghost);
    }
    // Runs after the loop has placed the slots, since whether a chest reads as locked depends on
    // the others, and filled slots have no tag text before it.
    UpdateChestTimers();

    ElementPtr odds = Sign(*stage, "Chance of\neach card", 540, 1366, 236, [this] { ShowOdds(); });
    odds->Name = "odds-sign";
    FinishStall(*stage);

    const bool allEmpty =
        std::all_of(p.chests.begin(), p.chests.end(), [](const ChestView& c) { return c.kind.empty(); });
    LabelPtr hint = allEmpty ? Line("Practice matches give no chests. Win online to fill the stall.", 28,
                                    {1, 0.93f, 0.82f, 0.85f}, 18)
                             : Line("One chest unlocks at a time.", 28, {1, 0.93f, 0.82f, 0.6f}, 18);
    hint->Name = "chest-hint";
    hint->Style().Padding.Left = 70;
    hint->Style().Padding.Right = 70;
    scene->Add(hint);
    if (allEmpty) {
        ButtonPtr battle = Hud::MenuButton("Battle online", Hud::EnergyColor, [this] { handler.Battle(); });
        battle->Name = "battle-online";
        battle->Style().Width = 620;
        battle->Style().FontSize = 44;
        scene->Add(battle);
    }

    // Fetched for the unlock times. A failed reply stays silent and leaves the cache empty, so the
    // next build of the tab asks again; once loaded, the times reach the tags at the next
    // UpdateChestTimers call.
    if (!chests.odds) {
        api.Odds(Guard([this](std::optional<std::vector<OddsView>> list) {
            if (list) chests.odds = std::move(list);
        }));
    }
}

// Here x is the slot's middle and baseY the line the chest stands on. Elements are added back to
// front, from the glow to the tag. An empty slot returns early without entering chests.slots, so
// the timer and motion code, which needs a chest picture, does not meet it.
void Home::Spot(Element& stage, const ChestView& c, float x, float baseY, float size,
                const std::string& ghostKind) {
    SlotView s;
    s.chest = c;
    s.x = x;
    s.baseY = baseY;
    s.size = size;
    s.phase = 6 * rng.Next();
    const bool empty = c.kind.empty();

    s.glow = Glow(stage, x, baseY - 0.45f * size, 1.8f * size, LanternLight, empty ? 0.14f : 0.3f);

    const float w = 0.95f * size;
    const SpritePtr cushionArt = kit.Ui("stall-cushion");
    const float h = cushionArt ? 0.6f * w * RatioOf(cushionArt) : 0.3f * w;
    ElementPtr cushion = Pic(cushionArt ? cushionArt : kit.Shadow, w, h);
    cushion->Name = "cushion";
    cushion->Style().BackgroundScale = ImageScale::Stretch;
    At(*cushion, x - w / 2, baseY - h / 2);
    stage.Add(cushion);
    const float tilt = x < 540 ? -1.0f : 1.0f;

    if (empty) {
        // Empty slots move by wobble alone: 0.15 with an amplitude of 0.06 swings the glow between
        // 0.09 and 0.21.
        Wobble& breath = Wob(s.glow, 1.2f, s.phase);
        breath.opacity = 0.15f;
        breath.opacityAmp = 0.06f;
        ElementPtr tag;
        if (ghostKind.empty()) {
            tag = Tag(stage, x, baseY + 40, 220, 2 * tilt, s.top, s.bottom, s.gem);
            s.top->SetText("Win online");
            s.bottom->SetHidden(true);
        } else {
            const SpritePtr art = kit.Ui("chest-" + ghostKind);
            const float small = 0.86f * size;
            ElementPtr ghost = Pic(art ? art : kit.Lantern, small, small);
            ghost->Name = "ghost-chest";
            // ChestFoot is the share of the picture below the chest's foot, so this offset puts
            // the foot, not the picture's edge, on baseY.
            At(*ghost, x - small / 2, baseY - (1 - ChestFoot) * small);
            ghost->Style().ImageTint = {0.62f, 0.5f, 0.62f, 1};
            stage.Add(ghost);
            Wobble& dim = Wob(ghost, 1.6f, s.phase);
            dim.opacity = 0.3f;
            dim.opacityAmp = 0.08f;
            tag = Tag(stage, x, baseY + 40, 250, 2 * tilt, s.top, s.bottom, s.gem);
            s.top->SetText("Next win");
            s.top->Style().FontSize = 22;
            s.bottom->SetText(ShortChest(ghostKind));
            s.bottom->Style().FontSize = 24;
            s.bottom->Style().TextColor = InkColor;
        }
        // Pic turns picking off, so the cushion has to be made tappable again.
        for (Element* e : {cushion.get(), tag.get()}) {
            e->SetPicking(true);
            e->OnClick([this] { Toast(FillHint); });
        }
        return;
    }

    ElementPtr shadow = Pic(kit.Shadow, 0.8f * size, 0.16f * size);
    shadow->Style().BackgroundScale = ImageScale::Stretch;
    At(*shadow, x - 0.4f * size, baseY - 0.09f * size);
    stage.Add(shadow);

    const SpritePtr art = kit.Ui("chest-" + c.kind);
    s.pic = Pic(art ? art : kit.Lantern, size, size);
    s.pic->Name = "chest";
    // The lantern replaces missing art whatever the kind, so the tint is what tells such chests
    // apart.
    if (!art) s.pic->Style().ImageTint = ChestColor(c.kind);
    At(*s.pic, x - size / 2, baseY - (1 - ChestFoot) * size);
    // Turning and squashing about the foot keeps the chest planted while AnimateChest changes its
    // pose.
    Pivot(*s.pic, 50, 100 * (1 - ChestFoot));
    s.pic->SetPicking(true);
    stage.Add(s.pic);

    ElementPtr tag = Tag(stage, x + tilt * size * 0.3f, baseY + 24, 240, 4 * tilt, s.top, s.bottom, s.gem);
    tag->SetPicking(true);
    // The picture's own handler holds it weakly, or it would keep itself alive.
    const std::weak_ptr<Element> pic = s.pic;
    for (Element* e : {s.pic.get(), tag.get()}) e->OnClick([this, c, pic] { TapChest(c, pic.lock()); });
    // Comes last because the move empties the element pointers in s that the lines above use.
    chests.slots.push_back(std::move(s));
}

// Negative means the unlock has not started and is passed through; zero means ready. A running
// count loses the whole seconds since fetchedAt and stops at 0, so it cannot turn into "not
// started": 90 fetched 12.7 s ago gives 78.
int64_t Home::SecondsLeft(const ChestView& c) const {
    if (c.secondsLeft <= 0) return c.secondsLeft;
    const auto elapsed = static_cast<int64_t>(std::trunc(Now() - fetchedAt));
    return std::max<int64_t>(0, c.secondsLeft - elapsed);
}

// Empty while the odds are not loaded or lack the kind, and the tag's lower line is then hidden.
// 45 gives "45 min" and 180 gives "3 h".
std::string Home::UnlockTime(std::string_view kind) const {
    if (!chests.odds) return "";
    for (const OddsView& o : *chests.odds) {
        if (o.id != kind) continue;
        if (o.unlockMinutes < 60) return std::to_string(o.unlockMinutes) + " min";
        return std::to_string(o.unlockMinutes / 60) + " h";
    }
    return "";
}

void Home::UpdateChestTimers() {
    // Found before the loop because one running count turns every chest not yet started from mode
    // 0, tap to unlock, into mode 1, locked.
    const bool any = std::any_of(chests.slots.begin(), chests.slots.end(),
                                 [this](const SlotView& s) { return SecondsLeft(s.chest) > 0; });
    for (SlotView& s : chests.slots) {
        const int64_t d = SecondsLeft(s.chest);
        const int mode = d < 0 ? (any ? 1 : 0) : d > 0 ? 2 : 3;
        // Style and fixed text change only with the mode, while mode 2 rewrites its clock on each
        // call. The scale goes back to 1 because AnimateChest pulses this label in mode 3.
        if (mode != s.mode) {
            s.mode = mode;
            Style& ts = s.top->Style();
            ts.FontSize = mode == 3 ? 40.0f : mode == 2 ? 28.0f : 24.0f;
            ts.TextColor = mode == 3 ? Vermilion : InkColor;
            ts.SetScale(1);
            s.gem->SetHidden(true);
            if (mode == 0) SetText(*s.top, "Tap to unlock");
            if (mode == 1) SetText(*s.top, "Locked");
            if (mode == 3) SetText(*s.top, "Open!");
        }
        if (mode == 2) SetText(*s.top, Clock(d));
        const std::string lower = d < 0 ? UnlockTime(s.chest.kind) : "";
        SetText(*s.bottom, lower);
        s.bottom->SetHidden(lower.empty());
    }
}

// Acts on the seconds left at the moment of the tap, not on the label: a chest not yet started is
// sent to the service even when its tag reads Locked. While a chest is opening, taps do nothing.
void Home::TapChest(const ChestView& c, const ElementPtr& pic) {
    if (chests.openingSlot >= 0) return;
    const int64_t d = SecondsLeft(c);
    if (d < 0) {
        api.Unlock(c.slot, Guard([this](bool ok) {
                       if (ok)
                           Toast("Unlocking…");
                       else
                           Toast(api.Error().value_or(""));
                   }));
    } else if (d > 0) {
        Toast("Ready in " + Clock(d));
    } else {
        StartOpen(c, pic, false);
    }
}

// The slot is marked before the request goes out, so further taps are ignored and AnimateChest
// shakes this chest while the reply is pending. A failed reply sets openingSlot back to -1; a
// successful one hands the loot to ShowLoot with the slot still marked.
void Home::StartOpen(const ChestView& c, const ElementPtr& pic, bool pay) {
    if (chests.openingSlot >= 0) return;
    chests.openingT = 0;
    chests.openingSlot = c.slot;
    chests.openingSize = 0;
    // A picture that is gone, detached, hidden or without size leaves openingSize at 0 and
    // openingFrom untouched.
    if (pic && pic->Attached() && pic->Displayed()) {
        chests.openingSize = pic->Size().x;
        if (chests.openingSize > 0) {
            // The chest's foot: the middle of its box, a little above the box's bottom edge.
            const Engine::Rect box = pic->PanelBox();
            chests.openingFrom = screen->ToLocal({box.x + box.w / 2, box.y + box.h * (1 - ChestFoot)});
        }
    }
    if (Sfx) Sfx(Sound::Taiko, 0.5f);
    api.Open(c.slot, pay, Guard([this](std::optional<Loot> loot) {
                 if (loot) {
                     ShowLoot(std::move(*loot));
                 } else {
                     chests.openingSlot = -1;
                     Toast(api.Error().value_or(""));
                 }
             }));
}

void Home::AnimateChest(SlotView& s, float dt) {
    constexpr float Pi = 3.14159265f;
    const float a = stall.stallT + s.phase;
    float rotation = 0, dy = 0, sx = 1, sy = 1, glow = 0;
    if (chests.openingSlot >= 0 && s.chest.slot == chests.openingSlot) {
        chests.openingT += dt;
        // Grows from 0 to 1 in 0.8 s and widens the shake from 3 to 8 degrees; at 0.4 s it is 5.5.
        const float k = std::min(chests.openingT / 0.8f, 1.0f);
        rotation = std::sin(44 * a) * (3 + 5 * k);
        dy = -8 * std::abs(std::sin(22 * a)) * k;
        glow = 0.6f + 0.3f * k;
        if (Chance(14 * dt)) Spark(s, 1.4f);
    } else if (s.mode == 2) {
        rotation = 1.4f * std::sin(2.4f * a);
        glow = 0.42f + 0.16f * std::sin(2.2f * a);
        if (Chance(2 * dt)) Spark(s, 0.7f);
    } else if (s.mode == 3) {
        // A hop every 1.9 s: crouch, jump, land, rest.
        const float g = std::clamp(std::fmod(a, 1.9f), 0.0f, 1.9f);
        if (g < 0.12f) {
            const float u = g / 0.12f;
            sx = 1 + 0.04f * u;
            sy = 1 - 0.07f * u;
        } else if (g < 0.5f) {
            const float u = (g - 0.12f) / 0.38f;
            // For a chest of size 370 the jump peaks about 33 units up, 0.31 s into the hop. After
            // 0.64 s no branch applies, and the default pose is the rest.
            dy = -0.09f * s.size * std::sin(Pi * u);
            sx = 0.98f + 0.02f * u;
            sy = 1.04f - 0.04f * u;
        } else if (g < 0.64f) {
            const float h = std::sin(Pi * (g - 0.5f) / 0.14f);
            sx = 1 + 0.035f * h;
            sy = 1 - 0.06f * h;
        }
        s.top->Style().SetScale(1 + 0.06f * std::sin(4 * a));
        glow = 0.62f + 0.18f * std::sin(3.1f * a);
        if (Chance(5 * dt)) Spark(s, 1);
    } else {
        // Modes 0 and 1 only breathe: the width shrinks a little as the height grows.
        sx = 1 - 0.006f * std::sin(1.9f * a);
        sy = 1 + 0.012f * std::sin(1.9f * a);
        glow = 0.24f + 0.04f * std::sin(1.3f * a);
    }
    Style& ps = s.pic->Style();
    ps.Rotate = Deg(rotation);
    ps.Scale = Scaled(sx, sy);
    ps.SetTranslate(0, dy);
    s.glow->Style().Opacity = glow;
}

// The mote joins the stall's shared list and layer. Strength scales only the upward speed, so
// sparks rise fastest from a chest being opened (1.4) and slowest from one counting down (0.7).
void Home::Spark(const SlotView& s, float strength) {
    // Every draw in the order the values are listed.
    const float x = s.x + (0.6f * rng.Next() - 0.3f) * s.size;
    const float y = s.baseY - s.size * (0.5f * rng.Next() + 0.2f);
    const float vx = 40 * rng.Next() - 20;
    const float vy = -(50 * rng.Next() + 40) * strength;
    const float life = 1 + 0.8f * rng.Next();
    const float size = 10 + 10 * rng.Next();
    SpawnMote(stall.moteLayer.get(), stall.motes, {x, y}, {vx, vy}, life, size, {1, 0.85f, 0.5f, 1});
}

// Gives the heading and the chances as separate texts. Percent values of 80 and 17.5 in the first
// two places start the second one with "Common 80%   Rare 17.5%". A negative guaranteeRarity adds
// no guarantee line.
std::pair<std::string, std::string> Home::OddsText(const OddsView& o) {
    std::string head = o.name + ": " + std::to_string(o.cards) + " cards, " + std::to_string(o.coinsMin) +
                       "–" + std::to_string(o.coinsMax) + " coins, unlocks in " +
                       std::to_string(o.unlockMinutes / 60) + " h";
    // Only the four rarities have names: a longer list or a guarantee beyond them is not shown.
    std::string chances;
    for (std::size_t i = 0; i < o.percent.size() && i < RarityNames.size(); ++i) {
        if (i > 0) chances += "   ";
        chances += std::string(RarityNames[i]) + " " + Percent(o.percent[i]) + "%";
    }
    if (o.guaranteeRarity >= 0 && o.guaranteeRarity < static_cast<int32_t>(RarityNames.size()))
        chances += "\nAt least one " + std::string(RarityNames[static_cast<std::size_t>(o.guaranteeRarity)]) +
                   " or better";
    return {std::move(head), std::move(chances)};
}

// Asks again on each call and refreshes the cache the tags use. The popup changes only when the
// list arrives; on failure it and the cached odds stay as they were.
void Home::ShowOdds() {
    api.Odds(Guard([this](std::optional<std::vector<OddsView>> list) {
        if (!list) {
            Toast(api.Error().value_or(""));
            return;
        }
        chests.odds = std::move(list);
        // Close only hides the popup, so what it last showed has to be removed first.
        popup->Clear();
        auto plate = Make<Element>();
        plate->Name = "odds";
        Hud::Plate(*plate);
        Style& ps = plate->Style();
        ps.BackgroundColor = Hud::Panel;
        ps.SetRadius(26);
        ps.Width = 980;
        ps.SetPadding(30);
        plate->Add(Line("Chance of each card", 46, Gold));
        for (const OddsView& o : *chests.odds) {
            auto [head, chances] = OddsText(o);
            plate->Add(Line(std::move(head), 30, ChestColor(o.id), 18));
            plate->Add(Line(std::move(chances), 27, Color::White(), 4));
        }
        plate->Add(Line("Every card is drawn on its own with these chances.", 24, {1, 1, 1, 0.5f}, 18));
        ButtonPtr close = SmallButton("Close", Hud::EnergyColor, [this] { popup->SetHidden(true); });
        close->Name = "odds-close";
        close->Style().Margin.Top = 20;
        auto row = Make<Element>();
        row->Style().AlignItems = Align::Center;
        row->Add(close);
        plate->Add(row);
        popup->Add(plate);
        popup->SetHidden(false);
    }));
}

} // namespace Quildor::Arena
