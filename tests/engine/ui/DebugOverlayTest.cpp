#include "engine/ui/DebugOverlay.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixtures.h"

namespace Quildor::Engine::Ui {
namespace {

using Testing::ExpectNear;

TEST(DebugOverlay, ScalesByDotsPerInchOver160AndNeverBelowOne) {
    struct Case {
        float dpi;
        float scale;
    };
    for (const Case& c : std::vector<Case>{{0, 1}, {-20, 1}, {96, 1}, {160, 1}, {240, 1.5f}, {480, 3}})
        EXPECT_FLOAT_EQ(DebugOverlay::ScaleFor(c.dpi), c.scale) << c.dpi;
}

struct Overlay : ::testing::Test {
    DebugOverlay overlay{Panel::Options{std::make_shared<Testing::FixedAdvanceMeasurer>(), nullptr}};
    int clicksA = 0, clicksB = 0, clicksC = 0;
    std::string first = "first line";

    // One frame of a small overlay: two labels, a row of two buttons and a button below.
    void Frame(int width = 1080, int height = 1920, float dpi = 0, bool withLast = true) {
        overlay.Begin(width, height, dpi);
        overlay.BeginArea(8, 8, 260, 400);
        overlay.Label(first);
        overlay.Label("second");
        overlay.BeginHorizontal(36);
        if (overlay.Button("A")) ++clicksA;
        if (overlay.Button("B")) ++clicksB;
        overlay.EndHorizontal();
        if (withLast && overlay.Button("C")) ++clicksC;
        overlay.EndArea();
        overlay.End(1.0f / 60);
    }
    Element* Find(const std::string& name) { return overlay.GetPanel().Root().Find(name); }
    Vec2 Centre(const std::string& name) {
        Rect r = Find(name)->PanelBox();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    void Tap(Vec2 p) {
        overlay.GetPanel().SendPointer(PointerEventType::Down, p);
        overlay.GetPanel().SendPointer(PointerEventType::Up, p);
    }
};

TEST_F(Overlay, StacksItsItemsInTheAreaInOverlayUnits) {
    struct Case {
        int width;
        float dpi;
        float unit; // panel units per overlay unit
    };
    // A 1080-pixel screen shows panel units as pixels; a 540-pixel one at half size; 320 dpi doubles.
    for (const Case& c : std::vector<Case>{{1080, 0, 1}, {540, 160, 2}, {1080, 320, 2}}) {
        SCOPED_TRACE(c.width);
        Frame(c.width, c.width * 16 / 9, c.dpi);
        const float u = c.unit;
        ExpectNear(Find("first line")->PanelBox(), {8 * u, 8 * u, 260 * u, 14 * u}, "first label");
        ExpectNear(Find("second")->PanelBox(), {8 * u, 24 * u, 260 * u, 14 * u}, "second label");
        // The row's buttons share its width, each with a unit of margin on either side.
        ExpectNear(Find("A")->PanelBox(), {9 * u, 40 * u, 128 * u, 36 * u}, "A");
        ExpectNear(Find("B")->PanelBox(), {139 * u, 40 * u, 128 * u, 36 * u}, "B");
        const Rect cBox = Find("C")->PanelBox();
        ExpectNear({cBox.x, cBox.y, cBox.w, 0}, {8 * u, 78 * u, 260 * u, 0}, "C");
        EXPECT_FLOAT_EQ(Find("first line")->ResolvedText().FontSize, 14 * u);
    }
}

TEST_F(Overlay, TheSameCallsKeepTheirElementsAndTextChangesInPlace) {
    Frame();
    Element* label = Find("first line");
    Element* a = Find("A");
    first = "changed";
    Frame();
    EXPECT_EQ(Find("changed"), label);
    EXPECT_EQ(static_cast<Ui::Label*>(label)->Text(), "changed");
    EXPECT_EQ(Find("A"), a);
    // A frame that places less drops the rest; placing it again makes it anew.
    Frame(1080, 1920, 0, false);
    EXPECT_EQ(Find("C"), nullptr);
    EXPECT_NE(Find("B"), nullptr);
    Frame();
    EXPECT_NE(Find("C"), nullptr);
}

TEST_F(Overlay, AButtonAnswersTrueOnceForEachClick) {
    Frame();
    Tap(Centre("B"));
    Frame();
    EXPECT_EQ(clicksB, 1);
    Frame();
    EXPECT_EQ(clicksB, 1) << "a click counts once";
    Tap(Centre("C"));
    Tap(Centre("C"));
    Frame();
    EXPECT_EQ(clicksC, 1) << "two clicks between frames are one press of the button";
    EXPECT_EQ(clicksA, 0);
    // A press that leaves the button before its release is no click; nor is a press beside it.
    overlay.GetPanel().SendPointer(PointerEventType::Down, Centre("A"));
    overlay.GetPanel().SendPointer(PointerEventType::Move, Centre("B"));
    overlay.GetPanel().SendPointer(PointerEventType::Up, Centre("B"));
    Tap({600, 900});
    Frame();
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(clicksB, 1);
}

TEST_F(Overlay, TheHostsScreenPointsReachTheButtons) {
    Frame(540, 960, 160);
    const Vec2 p = overlay.GetPanel().PanelToScreen(Centre("A"));
    for (InputEvent::Kind k : {InputEvent::Kind::PointerDown, InputEvent::Kind::PointerUp}) {
        InputEvent e;
        e.Type = k;
        e.Screen = p;
        overlay.Handle(e);
    }
    Frame(540, 960, 160);
    EXPECT_EQ(clicksA, 1);
}

} // namespace
} // namespace Quildor::Engine::Ui
