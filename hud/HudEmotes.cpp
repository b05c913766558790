// The battle emotes: the button, the wheel of up to four emotes with the mute switch, and one
// bubble for each side that pops up over its captain hall, bobs and fades.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "hud/Hud.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {
namespace {

// Takes presses: a press stops here and runs `then`.
void OnPress(Ui::Element& e, std::function<void()> then) {
    e.SetPicking(true);
    e.On(Ui::PointerEventType::Down, [then = std::move(then)](Ui::PointerEvent& ev) {
        // The press stops here even when `then` is empty, which is how the wheel keeps presses
        // between its slots to itself.
        ev.StopPropagation();
        if (then) then();
    });
}

// Climbs from `e` through its parents and counts `e` itself as inside. A null `e` gives false, so
// a press without a target is taken as outside.
bool Within(const Ui::Element* e, const Ui::Element& box) {
    for (; e; e = e->Parent())
        if (e == &box) return true;
    return false;
}

} // namespace

// Has to run before the other emote methods, which use the button, the wheel, the label and the
// bubbles without checking them for null.
void Hud::BuildEmotes(ArtKit& kit) {
    Ui::Element& safe = *frame.safe;

    emotes.emoteButton = Ui::Make();
    {
        Ui::Element& b = *emotes.emoteButton;
        b.Name = "emoteButton";
        Ui::Style& s = b.Style();
        s.Position = Ui::Position::Absolute;
        s.Right = 22;
        s.Bottom = 520;
        s.Width = 108;
        s.Height = 108;
        Round(b, 54);
        s.BackgroundColor = {0.36f, 0.07f, 0.05f, 0.78f};
        s.SetBorderWidth(3);
        SetBorder(b, {1, 0.84f, 0.6f, 0.55f});
        auto pic = Picture(84, 84, nullptr, kit.Ui("emote-quildor"));
        // Together with the border of 3 this puts the picture 12 from the outer edge: 12 + 84 + 12
        // = 108, so it sits in the middle.
        pic->Style().Left = 9;
        pic->Style().Top = 9;
        b.Add(pic);
        b.SetHidden(true);
        OnPress(b, [this] {
            // Passing the wheel's hidden state to ShowWheel makes the press a toggle. While the
            // cooldown runs the press is still swallowed but does nothing.
            if (emotes.emoteCooldown <= 0) ShowWheel(emotes.emoteWheel->Hidden());
        });
        safe.Add(emotes.emoteButton);
    }

    emotes.emoteWheel = Ui::Make();
    {
        Ui::Element& w = *emotes.emoteWheel;
        w.Name = "emoteWheel";
        Ui::Style& s = w.Style();
        s.Position = Ui::Position::Absolute;
        s.Right = 0;
        // The button ends at 520 + 108 = 628 from the bottom, so the wheel starts 12 above it.
        s.Bottom = 640;
        s.Width = 600;
        s.Height = 400;
        w.SetHidden(true);
        OnPress(w, {});
        for (int i = 0; i < 4; ++i) {
            // On a quarter arc around (520, 380), from the top down to the left edge.
            const float theta = (100 + 26 * static_cast<float>(i)) * std::numbers::pi_v<float> / 180;
            auto slot = Ui::Make();
            slot->Name = "wheelSlot" + std::to_string(i);
            Ui::Style& ss = slot->Style();
            ss.Position = Ui::Position::Absolute;
            // The 75 is half a slot and turns the arc point into the slot's corner. Slot 0 at 100
            // degrees lands near (379, 10), slot 3 at 178 degrees near (65, 295).
            ss.Left = 520 + 380 * std::cos(theta) - 75;
            ss.Top = 380 - 300 * std::sin(theta) - 75;
            ss.Width = 150;
            ss.Height = 150;
            auto glow = Picture(190, 190, nullptr, kit.Soft);
            // (150 - 190) / 2 = -20 centres the larger glow on its slot.
            glow->Style().Left = -20;
            glow->Style().Top = -20;
            glow->Style().ImageTint = {1, 0.62f, 0.3f, 0.55f};
            slot->Add(glow);
            auto pic = Picture(150, 150);
            // SetEmotes finds the picture by this name and uses the result unchecked, so both
            // places must change together.
            pic->Name = "pic";
            slot->Add(pic);
            // `i` is captured by value, because the loop is long over when the press comes.
            OnPress(*slot, [this, i] { PickEmote(i); });
            emotes.wheelSlots[static_cast<size_t>(i)] = slot;
            w.Add(slot);
        }
        emotes.muteLabel = Text("Mute opponent", 30, {1, 0.93f, 0.82f, 1});
        Ui::Label& mute = *emotes.muteLabel;
        mute.Name = "mute";
        Ui::Style& ms = mute.Style();
        ms.Position = Ui::Position::Absolute;
        ms.Right = 26;
        ms.Bottom = -2;
        ms.Padding = {Ui::Length(22), Ui::Length(10), Ui::Length(22), Ui::Length(10)};
        Round(mute, 26);
        ms.BackgroundColor = {0.05f, 0.03f, 0.06f, 0.72f};
        OnPress(mute, [this] {
            emotes.enemyMuted = !emotes.enemyMuted;
            emotes.muteLabel->SetText(emotes.enemyMuted ? "Unmute opponent" : "Mute opponent");
            if (emotes.enemyMuted) {
                // A `t` of -1 marks a bubble as idle. It goes with hiding the box: TickEmotes
                // skips idle bubbles, so one left visible would freeze on the screen.
                emotes.bubbles[1].t = -1;
                emotes.bubbles[1].box->SetHidden(true);
            }
            ShowWheel(false);
        });
        w.Add(emotes.muteLabel);
        safe.Add(emotes.emoteWheel);
    }

    for (size_t i = 0; i < emotes.bubbles.size(); ++i) {
        Bubble& b = emotes.bubbles[i];
        b.box = Ui::Make();
        b.box->Name = i == 0 ? "ownBubble" : "enemyBubble";
        b.box->SetPicking(false);
        Ui::Style& s = b.box->Style();
        s.Position = Ui::Position::Absolute;
        s.Width = 230;
        s.Height = 260;
        s.AlignItems = Ui::Align::Center;
        // The origin at the bottom centre makes the scaling in TickEmotes grow the bubble from its
        // foot.
        s.SetOrigin(Ui::Pct(50), Ui::Pct(100));
        b.box->SetHidden(true);
        b.glow = Picture(300, 300, nullptr, kit.Soft);
        b.glow->Style().Left = -35;
        b.glow->Style().Top = -40;
        b.box->Add(b.glow);
        b.pic = Picture(190, 190);
        // Relative gives the picture room in the layout, so the word follows it instead of lying
        // over it.
        b.pic->Style().Position = Ui::Position::Relative;
        b.box->Add(b.pic);
        b.word = Text("", 36, Cream);
        b.word->Style().Margin.Top = -6;
        b.box->Add(b.word);
        // Bubbles hang on the root and not on the safe area, since TickEmotes clamps their places
        // against the root's width.
        frame.root->Add(b.box);
    }

    // A press anywhere but on the button or the wheel shuts the wheel, and goes on as usual.
    frame.root->On(
        Ui::PointerEventType::Down,
        [this](Ui::PointerEvent& ev) {
            // Trickling down, this runs before the pressed element's own handler can stop the
            // event. The button is excepted because closing the wheel here first would make its
            // toggle open it again.
            if (!Within(ev.Target, *emotes.emoteButton) && !Within(ev.Target, *emotes.emoteWheel))
                ShowWheel(false);
        },
        Ui::Phase::TrickleDown);
}

// Also starts the emotes afresh: the mute, the cooldown and both bubbles are reset, whatever state
// they were in.
void Hud::SetEmotes(bool on, std::vector<std::string> wheelIds,
                    std::function<std::string(std::string_view)> word) {
    emotes.emoteWord = std::move(word);
    emotes.emotesOn = on;
    emotes.wheel = std::move(wheelIds);
    for (size_t i = 0; i < emotes.wheelSlots.size(); ++i) {
        // A slot with no id, an empty id or an id without a picture is hidden and the others keep
        // their places: {"a", "", "c"} can fill slots 0 and 2 only. Ids beyond the last slot are
        // ignored.
        SpritePtr pic =
            i < emotes.wheel.size() && !emotes.wheel[i].empty() ? art->Ui(emotes.wheel[i]) : nullptr;
        Ui::Element& slot = *emotes.wheelSlots[i];
        slot.Find("pic")->Style().BackgroundImage = Ui::Image::Of(pic);
        slot.SetHidden(!pic);
    }
    emotes.enemyMuted = false;
    emotes.muteLabel->SetText("Mute opponent");
    emotes.emoteCooldown = 0;
    for (Bubble& b : emotes.bubbles) {
        b.t = -1;
        b.box->SetHidden(true);
    }
    ShowWheel(false);
    emotes.emoteButton->SetHidden(!on);
}

void Hud::ShowWheel(bool show) {
    // With emotes off the wheel stays hidden even when asked to show.
    emotes.emoteWheel->SetHidden(!(show && emotes.emotesOn));
}

// The wheel closes first, so it shuts even when the pick is then refused.
void Hud::PickEmote(int i) {
    ShowWheel(false);
    if (i < 0 || static_cast<size_t>(i) >= emotes.wheel.size()) return;
    // A reference into the wheel list, good only until SetEmotes replaces that list.
    const std::string& id = emotes.wheel[static_cast<size_t>(i)];
    if (id.empty() || emotes.emoteCooldown > 0) return;
    // The wait starts with the pick, not when the bubble appears. A refused pick returns above and
    // does not start it.
    emotes.emoteCooldown = EmoteGap;
    // The HUD shows nothing yet: the director shows the emote once it is sent (or echoed).
    handler->Emote(id);
}

void Hud::SetHallSpots(Vec2 ownScreen, Vec2 enemyScreen) {
    if (!LaidOut()) return;
    // A point closer than 0.00001 to the origin stands for an unknown hall, and the spot stored
    // earlier is then kept.
    auto known = [](Vec2 p) { return p.x * p.x + p.y * p.y >= 1e-10f; };
    if (known(ownScreen)) emotes.ownHallSpot = ToPanel(ownScreen);
    if (known(enemyScreen)) emotes.enemyHallSpot = ToPanel(enemyScreen);
}

void Hud::ShowEmote(bool own, std::string_view id) {
    // Muting holds back only the opponent's emotes; the player's own still show.
    if (!own && emotes.enemyMuted) return;
    SpritePtr pic = art->Ui(id);
    // Without a picture nothing changes: a bubble already up plays on and no "emote" is raised.
    if (!pic) return;
    Bubble& b = emotes.bubbles[own ? 0 : 1];
    b.pic->Style().BackgroundImage = Ui::Image::Of(pic);
    b.word->SetText(emotes.emoteWord ? emotes.emoteWord(id) : std::string());
    b.glow->Style().ImageTint = own ? Color{1, 0.7f, 0.36f, 0.6f} : Color{1, 0.55f, 0.5f, 0.55f};
    // Each side has one bubble, so a new emote takes over the old one and starts its animation
    // from the beginning.
    b.t = 0;
    b.box->SetHidden(false);
    Raise("emote");
}

void Hud::TickEmotes(float dt) {
    // Stopping at exactly 0 ends the wait, and the button returns to full opacity in the same
    // tick.
    if (emotes.emoteCooldown > 0) emotes.emoteCooldown = std::max(0.0f, emotes.emoteCooldown - dt);
    emotes.emoteButton->Style().Opacity = emotes.emoteCooldown > 0 ? 0.45f : 1.0f;

    const float w = LaidOut() ? frame.root->Layout().w : 1080.0f;
    for (size_t i = 0; i < emotes.bubbles.size(); ++i) {
        Bubble& b = emotes.bubbles[i];
        if (b.t < 0) continue;
        b.t += dt;
        if (b.t >= EmoteLife) {
            b.t = -1;
            b.box->SetHidden(true);
            continue;
        }
        const bool own = i == 0;
        const Vec2 spot = own ? emotes.ownHallSpot : emotes.enemyHallSpot;
        Ui::Style& s = b.box->Style();
        if (spot.x * spot.x + spot.y * spot.y < 1e-10f) {
            // Before the halls are known: fixed places near the right edge.
            s.Left = w - 260;
            // The left edge at w - 260 leaves 30 free beside a bubble 230 wide.
            s.Top = own ? 1100.0f : 220.0f;
        } else {
            // Beside the hall, to its right: the player's above it, the opponent's below.
            s.Left = std::clamp(spot.x + 150, 10.0f, w - 240);
            // The bubble is 260 high, so 320 up puts the player's foot 60 above the spot, while
            // the opponent's top is 20 below it. The clamp keeps both 10 from the screen's sides.
            s.Top = own ? spot.y - 320 : spot.y + 20;
        }
        const float t = b.t;
        // The pop takes the first 0.28: at t = 0.14 the easing gets 0.5, and from 0.28 on it gets
        // 1 and only the 4% pulse is left. The floor of 0.01 keeps the scale above zero.
        s.SetScale(
            std::max(0.01f, EaseOutBack(std::clamp(t / 0.28f, 0.0f, 1.0f)) * (1 + 0.04f * std::sin(7 * t))));
        s.SetTranslate(0, -10 * std::sin(3.2f * t));
        // Full until 0.3 before the end, then a straight fade: with 0.15 left the opacity is 0.5.
        s.Opacity = std::clamp((EmoteLife - t) / 0.3f, 0.0f, 1.0f);
        b.glow->Style().Opacity = 0.75f + 0.2f * std::sin(5 * t);
    }
}

} // namespace Quildor::Arena
