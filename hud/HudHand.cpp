// The hand: four slots and the Next card with their looks and deals, the energy number and bar,
// the dragged card, the slots' pointer handling and the hooks of the drag self-test.
#include <algorithm>
#include <cmath>

#include "hud/CardFace.h"
#include "hud/Hud.h"
#include "sim/Cards.h"

namespace Quildor::Arena {
namespace {

// Seconds a dealt card flies. SetSlot both starts dealT from this and divides by it, so it must
// stay above zero.
constexpr float DealTime = 0.3f;

Vec2 Centre(const Rect& r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

} // namespace

// Builds a slot around a new card face. The callbacks keep `this` and a raw pointer to the
// element, so both must stay alive and in place while pointer events can still arrive.
Hud::Slot Hud::MakeSlot(float w, float h, int index) {
    Slot s;
    s.face = std::make_unique<CardFace>(w, h, *art);
    Ui::Element& el = s.el();
    // Every press lands on the slot's own element.
    for (size_t i = 0; i < el.ChildCount(); ++i) el.ChildAt(i)->SetPicking(false);
    // A negative index makes a slot that is only looked at: it takes no presses and gets no
    // callbacks.
    if (index < 0) {
        el.SetPicking(false);
        return s;
    }
    el.SetPicking(true);
    Ui::Element* self = &el;
    el.On(Ui::PointerEventType::Down, [this, self, index](Ui::PointerEvent& ev) {
        // With the pointer captured, a drag that leaves the slot keeps reporting here. Move and Up
        // test for the capture, so they ignore a pointer that was not pressed on this slot.
        self->CapturePointer(ev.PointerId);
        handler->CardDown(index, ToScreen(ev.Position));
        ev.StopPropagation();
    });
    el.On(Ui::PointerEventType::Move, [this, self, index](Ui::PointerEvent& ev) {
        if (!self->HasPointerCapture(ev.PointerId)) return;
        handler->CardMove(index, ToScreen(ev.Position), OverHand(ev.Position));
    });
    el.On(Ui::PointerEventType::Up, [this, self, index](Ui::PointerEvent& ev) {
        if (!self->HasPointerCapture(ev.PointerId)) return;
        self->ReleasePointer(ev.PointerId);
        handler->CardUp(index, ToScreen(ev.Position), OverHand(ev.Position));
        ev.StopPropagation();
    });
    el.On(Ui::PointerEventType::Cancel, [this, self, index](Ui::PointerEvent& ev) {
        // The handler is told of a cancel even when the capture is already gone, so a drag cannot
        // stay open.
        if (self->HasPointerCapture(ev.PointerId)) self->ReleasePointer(ev.PointerId);
        handler->CardCancel(index);
    });
    return s;
}

// The player state counts energy in thousandths, while `energy` is the shown amount in whole
// units. With Energy 5200 and 2000 reserved, 3200 is left, so a card of cost 4 (4000) is dimmed
// and one of cost 3 is not.
void Hud::SetHand(const Sim::PlayerState& p, float energy, int lifted, int held, int reserved) {
    for (int i = 0; i < 4; ++i) {
        const int card = p.Hand[static_cast<size_t>(i)];
        const bool affordable = p.Energy - reserved >= Sim::Cards::Get(card).Cost * 1000;
        SetSlot(hand.slots[static_cast<size_t>(i)], card, affordable, lifted == i, held == i, true);
    }
    SetSlot(hand.next, p.Queue[0], true, false, false, true);

    const auto whole = static_cast<std::int32_t>(std::floor(energy));
    // The flash needs a rise in the whole number: 3.9 to 4.1 flashes, 4.1 to 4.8 does not, and
    // spending never does. A negative lastEnergy means there is no earlier reading to compare
    // with.
    if (hand.lastEnergy >= 0 && whole > hand.lastEnergy) frame.energyFlash = 0.35f;
    hand.lastEnergy = whole;
    hand.energyText->SetText(std::to_string(whole));

    // A percentage of a ten-unit bar: energy 7.3 gives 73 and a fill scale of 0.73. On a fill laid
    // out 400 wide the glow then moves to 292 - 35 = 257.
    const float v = std::clamp(energy * 10, 0.0f, 100.0f);
    hand.energyFill->Style().Scale = {v / 100, 1};
    // The glow sits on the fill's end; the fill spans the bar inside its border.
    if (hand.energyFill->HasLayout())
        hand.energyEdge->Style().TranslateX = v * hand.energyFill->Layout().w / 100 - 35;
    hand.energyEdge->SetHidden(!(v > 0.5f && v < 99.5f));
}

void Hud::SetSlot(Slot& s, int card, bool affordable, bool lifted, bool held, bool deal) {
    CardFace& face = *s.face;
    if (card != face.Card) {
        // A face whose Card is still -2 has shown nothing yet, so its first card appears in place
        // instead of flying in.
        const bool before = face.Card != -2;
        face.Set(card, *art, cardArt ? cardArt(card) : nullptr);
        if (before && deal) s.dealT = DealTime;
    }
    s.held = held;
    face.Dim(!affordable);
    face.Glow(held);

    const float a = held ? -34.0f : 0.0f;
    // Lifted wins over held when both are set.
    const float b = lifted ? 0.92f : held ? 1.1f : 1.0f;
    Ui::Style& st = s.el().Style();
    if (s.dealT > 0 && LaidOut()) {
        // k runs from 0 to 1 as dealT runs down: with 0.15 s left it is 0.5, which eases to about
        // 1.09, so the card overshoots its place and settles back.
        const float k = 1 - s.dealT / DealTime;
        const float e = EaseOutBack(k);
        // Both centres as laid out: the slot's own translate and scale, set by the frame before,
        // must not feed back into the distance it flies.
        Vec2 d = hand.nextCentre - Centre(s.el().PanelBox(false));
        // Before the Next card has been measured, or when the slot's box is not a number yet, the
        // card comes from 60 below instead.
        if ((hand.nextCentre.x == 0 && hand.nextCentre.y == 0) || std::isnan(d.x)) d = {0, 60};
        // At e = 0 the card sits on the Next card's centre. At e = 1 it has no sideways offset and
        // stands at its resting height a.
        st.SetTranslate(d.x * (1 - e), d.y + e * (a - d.y));
        st.SetScale(0.6f + (b - 0.6f) * e);
        st.Opacity = std::clamp(e + 0.3f, 0.0f, 1.0f);
    } else {
        st.SetTranslate(0, a);
        st.SetScale(b);
        st.Opacity = lifted ? 0.22f : 1.0f;
    }
}

// Advances the timers SetSlot reads. The Next card's centre is measured here because deals start
// from it; until there is a layout the old value stays.
void Hud::TickHand(float dt) {
    if (hand.next.el().HasLayout()) hand.nextCentre = Centre(hand.next.el().PanelBox(false));
    for (Slot& s : hand.slots) {
        s.face->Animate(dt, s.held ? 2.5f : 1.0f);
        s.dealT = std::max(0.0f, s.dealT - dt);
    }
    hand.next.face->Animate(dt, 1);
    hand.next.dealT = std::max(0.0f, hand.next.dealT - dt);

    if (!hand.dragShown) return;
    hand.dragFace->Animate(dt, 2.5f);
    if (hand.dragFadeT > 0) {
        hand.dragFadeT -= dt;
        const float f = std::clamp(hand.dragFadeT / DragFade, 0.0f, 1.0f);
        // Starts at 1.05, the scale DragCard gives a shown card, so the fade begins without a
        // jump, and shrinks towards 0.3.
        hand.dragCard->Style().SetScale(0.3f + 0.75f * f);
        hand.dragCard->Style().Opacity = f;
        if (hand.dragFadeT <= 0) {
            hand.dragCard->SetHidden(true);
            hand.dragShown = false;
        }
    }
}

void Hud::DragCard(int card, Vec2 screen, bool show) {
    if (!LaidOut()) return;
    Ui::Element& drag = *hand.dragCard;
    // A point at practically zero means no position was given, so the card stays where it was.
    if (screen.x * screen.x + screen.y * screen.y >= 1e-10f) {
        const Vec2 at = ToPanel(screen);
        drag.Style().Left = at.x;
        drag.Style().Top = at.y;
    }
    if (show) {
        if (hand.dragFace->Card != card) hand.dragFace->Set(card, *art, cardArt ? cardArt(card) : nullptr);
        // Showing the card again during a fade stops the fade.
        hand.dragFadeT = 0;
        hand.dragShown = true;
        drag.SetHidden(false);
        drag.Style().Opacity = 1;
        drag.Style().SetScale(1.05f);
    } else if (hand.dragShown && hand.dragFadeT <= 0) {
        // Starts only when no fade is running, so repeated hide calls do not restart it. TickHand
        // hides the element at its end.
        hand.dragFadeT = DragFade;
    }
}

Vec2 Hud::SlotCentre(int slot) const {
    return Centre(hand.slots[static_cast<size_t>(slot)].el().PanelBox());
}

void Hud::Inject(Ui::PointerEventType type, Vec2 panelPoint) {
    // A mouse event of button 0: down a press, up a release, anything else a move.
    if (type != Ui::PointerEventType::Down && type != Ui::PointerEventType::Up)
        type = Ui::PointerEventType::Move;
    panel->SendPointer(type, panelPoint, Ui::MousePointer);
}

} // namespace Quildor::Arena
