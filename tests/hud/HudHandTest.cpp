/*
 * Checks how the HUD draws the hand: which cards are dimmed, how a held or lifted card looks, how
 * the energy bar fills and how a dealt card flies in. The tests build a player state, pass it to
 * SetHand and read styles, boxes and the hand's own timers. A card that differs from the one in
 * the call before starts a 0.3 s deal, which Tick counts down and the next SetHand turns into a
 * position, size and opacity. The flight is measured between laid-out boxes, so frames have to run
 * before the change that starts it.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/HudInside.h"
#include "tests/support/HudRig.h"

namespace Quildor::Testing {
namespace {

using Engine::Vec2;

Vec2 Centre(const Engine::Rect& r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// The dim is a child of the slot that is shown or hidden. The slot's own opacity is left to the
// lifted and dealt looks.
bool Dimmed(Engine::Ui::Element& slot) {
    return !slot.Find("dim")->Hidden();
}

// A hand of kappa (3), oni (5), hanabi (2) and gashadokuro (8) with tengu next.
Sim::PlayerState Hand(int energy) {
    // Energy in the state is in thousandths of a point: 3000 pays for a card of cost 3.
    return HudRig::Player({"kappa", "oni", "hanabi", "gashadokuro"}, "tengu", energy);
}

// A card is dimmed when its cost is more than the energy less the reserve. 8000 - 3000 = 5000
// still pays for oni (5) but not for gashadokuro (8), and 2999 isn't rounded up to pay for kappa
// (3).
TEST(HudHand, CardsBeyondTheEnergyLeftAfterTheReserveAreDimmed) {
    const struct {
        const char* name;
        int energy, reserved;
        bool dimmed[4];
    } cases[] = {
        {"3 points, no reserve", 3000, 0, {false, true, false, true}},
        {"3 points, 1 reserved", 3000, 1000, {true, true, false, true}},
        {"just short of 3", 2999, 0, {true, true, false, true}},
        {"8 points, 3 reserved", 8000, 3000, {false, false, false, true}},
        {"full", 10000, 0, {false, false, false, false}},
        {"empty", 0, 0, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HudRig rig;
        rig.Frame();
        // The state holds the full energy in thousandths, while the second argument is what the
        // reserve leaves, in points. The two -1 stand for no card lifted and none held. The dims
        // are read with no frame after the call, so SetHand itself must set them.
        rig->SetHand(Hand(c.energy), static_cast<float>(c.energy - c.reserved) / 1000, -1, -1, c.reserved);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Dimmed(HudInside::Slot(*rig, i)), c.dimmed[i]) << "slot " << i;
        EXPECT_FALSE(Dimmed(HudInside::Next(*rig))) << "Next is never dimmed";
    }
}

// The two states combine: held gives the rise and the bright frame, and lifted decides size and
// opacity. A card that is both rises by 34 but keeps the ghost's 0.92 and 0.22 instead of growing
// to 1.1.
TEST(HudHand, HeldLiftsAndGrowsLiftedShrinksToAGhostNextStaysPlain) {
    const struct {
        const char* name;
        int lifted, held;
        float rise, scale, opacity;
        bool glow;
    } cases[] = {
        {"plain", -1, -1, 0, 1, 1, false},
        {"held", -1, 2, -34, 1.1f, 1, true},
        {"lifted", 2, -1, 0, 0.92f, 0.22f, false},
        {"lifted and held", 2, 2, -34, 0.92f, 0.22f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HudRig rig;
        rig.Frame();
        rig->SetHand(Hand(10000), 10, c.lifted, c.held);
        rig.Frame();
        const Engine::Ui::Style& s = HudInside::Slot(*rig, 2).Style();
        EXPECT_EQ(s.TranslateY, Engine::Ui::Length(c.rise));
        EXPECT_EQ(s.Scale, Vec2(c.scale, c.scale));
        EXPECT_EQ(s.Opacity, c.opacity);
        EXPECT_EQ(HudInside::Hand(*rig).slots[2].held, c.held == 2);
        const Engine::Color edge = Arena::Hud::RarityColor(Sim::Cards::ById("hanabi").Rarity);
        // Slot 2 holds hanabi, and its frame has the plain colour of that card's rarity unless it
        // is held.
        EXPECT_EQ(s.BorderColor.Top == edge, !c.glow) << "the frame brightens while held";
        for (int i : {0, 1, 3}) {
            const Engine::Ui::Style& other = HudInside::Slot(*rig, i).Style();
            EXPECT_EQ(other.Scale, Vec2(1, 1)) << "slot " << i;
            EXPECT_EQ(other.Opacity, 1) << "slot " << i;
        }
        const Engine::Ui::Style& next = HudInside::Next(*rig).Style();
        EXPECT_EQ(next.Scale, Vec2(1, 1));
        EXPECT_EQ(next.Opacity, 1);
        EXPECT_EQ(next.TranslateY, Engine::Ui::Length(0));
    }
}

// The fill's scale is the energy over 10. The rows at 0.04 and 0.06, and at 9.94 and 9.96, lie on
// either side of the limits beyond which an almost empty or almost full bar shows no glow.
TEST(HudHand, BarFillsWithTheEnergyAndItsGlowSitsOnTheFillsEnd) {
    const struct {
        float energy;
        bool edge;
    } cases[] = {{0.04f, false}, {0.06f, true},  {5, true},  {6.4f, true},
                 {9.94f, true},  {9.96f, false}, {10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("energy " + std::to_string(c.energy));
        HudRig rig;
        rig.Frame();
        rig->SetHand(Hand(static_cast<int>(c.energy * 1000)), c.energy, -1, -1);
        rig.Frame();
        rig->SetHand(Hand(static_cast<int>(c.energy * 1000)), c.energy, -1, -1);
        rig.Frame();
        Engine::Ui::Element& fill = rig.Find("fill");
        EXPECT_NEAR(fill.Style().Scale.x, c.energy / 10, 1e-5);
        EXPECT_EQ(fill.Style().Scale.y, 1);
        Engine::Ui::Element& edge = rig.Find("edge");
        EXPECT_EQ(edge.Hidden(), !c.edge);
        if (!c.edge) continue;
        // The fill gets its length from Scale.x, and this box includes the scale, so x plus w is
        // the end as drawn and not the end of the full bar.
        const Engine::Rect filled = fill.PanelBox();
        EXPECT_NEAR(Centre(edge.PanelBox()).x, filled.x + filled.w, 0.01f) << "on the fill's end";
    }
    // Half full: the glow at the middle of the bar.
    HudRig rig;
    rig.Frame();
    rig->SetHand(Hand(5000), 5, -1, -1);
    rig.Frame();
    EXPECT_NEAR(Centre(rig.Find("edge").PanelBox()).x, Centre(rig.Find("bar").PanelBox()).x, 0.01f);
}

TEST(HudHand, TheFirstHandShowsWithoutADealAndLaterChangesDeal) {
    HudRig rig;
    rig.Frame();
    auto& hand = HudInside::Hand(*rig);
    rig->SetHand(Hand(5000), 5, -1, -1);
    // dealT is the time a deal has left, 0 when none runs. The first hand has no earlier cards to
    // differ from, so it starts none.
    for (const auto& s : hand.slots) EXPECT_EQ(s.dealT, 0);
    EXPECT_EQ(hand.next.dealT, 0);
    const auto asked = rig.artAsked.size();
    EXPECT_EQ(asked, 5u) << "each card's still once";

    rig.Frame();
    rig->SetHand(Hand(5000), 5, -1, -1);
    EXPECT_EQ(rig.artAsked.size(), asked) << "an unchanged hand sets no face";

    Sim::PlayerState p = Hand(5000);
    // Tengu moves from Next into slot 1, and kaze, at the head of the queue, becomes Next. Two
    // faces change, so two deals start and two stills are asked for, even though tengu's was asked
    // for once already.
    p.Hand[1] = Sim::Cards::IndexOf("tengu");
    p.Queue[0] = Sim::Cards::IndexOf("kaze");
    rig.Frame();
    rig->SetHand(p, 5, -1, -1);
    EXPECT_EQ(hand.slots[1].dealT, 0.3f);
    for (int i : {0, 2, 3}) EXPECT_EQ(hand.slots[static_cast<size_t>(i)].dealT, 0) << "slot " << i;
    EXPECT_EQ(hand.next.dealT, 0.3f);
    EXPECT_EQ(HudInside::Face(*rig, 1).Card, Sim::Cards::IndexOf("tengu"));
    EXPECT_EQ(rig.artAsked.size(), asked + 2);
}

// The dealt card flies from the Next card to its slot: its drawn centre follows the pop's ease
// from one to the other on every frame, whatever its own translate was the frame before, and it
// ends in place at its size.
TEST(HudHand, ADealtCardFliesFromTheNextCardToItsSlot) {
    for (int held : {-1, 1}) {
        SCOPED_TRACE(held < 0 ? "plain" : "held");
        HudRig rig;
        rig.Frame();
        rig->SetHand(Hand(10000), 10, -1, held);
        rig.Frames(2);
        // PanelBox(false) leaves out the card's own translate and scale, so the rise of a held
        // card isn't counted into its resting place.
        const Vec2 slot = Centre(HudInside::Slot(*rig, 1).PanelBox(false));
        const Vec2 next = Centre(HudInside::Next(*rig).PanelBox(false));
        // Guards the test itself: with both cards on nearly the same spot, the checks below would
        // pass without a flight.
        ASSERT_GT((next - slot).Length(), 100);
        const float rise = held == 1 ? -34.0f : 0.0f, size = held == 1 ? 1.1f : 1.0f;

        Sim::PlayerState p = Hand(10000);
        p.Hand[1] = Sim::Cards::IndexOf("kitsune");
        const float dt = 1.0f / 60;
        // Follows the HUD's countdown from outside. Frame 0 has no Tick and shows the very start
        // of the deal; after about 18 ticks of 1/60 s the 0.3 s are used up, and the frames left
        // over check the card at rest.
        float dealT = 0.3f, before = -1;
        for (int frame = 0; frame < 24; ++frame) {
            if (frame > 0) {
                rig->Tick(dt);
                dealT = std::max(0.0f, dealT - dt);
            }
            // The parts of a frame are called one by one so that SetHand comes after Tick and
            // before Layout: the box measured below then belongs to the dealT just counted down.
            rig->SetHand(p, 10, -1, held);
            rig->Layout();
            const Vec2 drawn = Centre(HudInside::Slot(*rig, 1).PanelBox());
            const Engine::Ui::Style& s = HudInside::Slot(*rig, 1).Style();
            if (dealT <= 0) {
                EXPECT_NEAR(drawn.x, slot.x, 0.01f) << "frame " << frame;
                EXPECT_NEAR(drawn.y, slot.y + rise, 0.01f) << "frame " << frame;
                EXPECT_EQ(s.Scale, Vec2(size, size));
                EXPECT_EQ(s.Opacity, 1);
                continue;
            }
            const float e = HudTestAccess::EaseOutBack(1 - dealT / 0.3f);
            const Vec2 d = next - slot;
            EXPECT_NEAR(drawn.x, slot.x + d.x * (1 - e), 0.05f) << "frame " << frame;
            // At e = 0 this is the Next card's y and at e = 1 the slot's y plus the rise, so a
            // held card flies straight to its raised place without a jump at the end.
            EXPECT_NEAR(drawn.y, slot.y + d.y + e * (rise - d.y), 0.05f) << "frame " << frame;
            // The size follows the ease past its goal: a plain card at e = 1.1 would be at 0.6 +
            // 0.4 * 1.1 = 1.04. The opacity is clamped, from 0.3 at the start to 1 once e reaches
            // 0.7.
            EXPECT_NEAR(s.Scale.x, 0.6f + (size - 0.6f) * e, 1e-4) << "frame " << frame;
            EXPECT_NEAR(s.Opacity, std::clamp(e + 0.3f, 0.0f, 1.0f), 1e-4) << "frame " << frame;
            // How far along the way from the Next card to the slot: forward every frame until it
            // reaches the slot, then no further back than the slot while the ease's small
            // overshoot settles.
            const float along = 1 - (drawn.x - slot.x) / d.x;
            if (frame == 0) {
                EXPECT_NEAR(along, 0, 1e-3) << "it starts on the Next card";
            } else if (before < 1) {
                EXPECT_GT(along, before) << "frame " << frame;
            } else {
                EXPECT_GT(along, 1 - 1e-3f) << "frame " << frame;
            }
            // Limits the overshoot to 11 % of the way between the two cards.
            EXPECT_LT(along, 1.11f) << "frame " << frame;
            before = along;
        }
    }
}

// With no frame run there are no boxes to take a flight path from. The deal's timer still starts,
// but the card has to be drawn at rest.
TEST(HudHand, BeforeTheFirstLayoutADealShowsTheCardInPlace) {
    HudRig rig;
    rig->SetHand(Hand(10000), 10, -1, -1);
    Sim::PlayerState p = Hand(10000);
    p.Hand[0] = Sim::Cards::IndexOf("kitsune");
    rig->SetHand(p, 10, -1, -1);
    EXPECT_EQ(HudInside::Hand(*rig).slots[0].dealT, 0.3f);
    const Engine::Ui::Style& s = HudInside::Slot(*rig, 0).Style();
    EXPECT_EQ(s.TranslateX, Engine::Ui::Length(0));
    // The flight's starting values would show here as a size of 0.6 and an opacity of 0.3.
    EXPECT_EQ(s.Scale, Vec2(1, 1));
    EXPECT_EQ(s.Opacity, 1);
}

} // namespace
} // namespace Quildor::Testing
