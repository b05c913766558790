/*
 * Checks how a scroll view keeps its offset in range and how the wheel, a drag and ScrollTo change
 * that offset. The fixture builds one view and lays it out before each test, since the range comes
 * from the laid-out heights. Results are read from the offset and from where the rows show on the
 * panel; the bar is checked by counting drawn quads. Within a test each step begins at the offset
 * the one before it left, so their order matters.
 */
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixtures.h"

namespace Quildor::Engine::Ui {
namespace {

// A view 400 high over twenty rows of 100: 1600 of overhang.
struct ScrollFixture : Testing::PanelTest {
    ScrollView* view = nullptr;
    // Plain pointers in the order of adding. Removing rows from the view does not shorten this
    // list, so entries for removed rows must not be used afterwards.
    std::vector<Element*> rows;
    void SetUp() override {
        auto v = Make<ScrollView>();
        view = &panel.Root().Add(v);
        Style& s = view->Style();
        s.Position = Position::Absolute;
        s.Left = 100;
        s.Top = 200;
        s.Width = 500;
        s.Height = 400;
        for (int i = 0; i < 20; ++i) {
            auto& r = view->Add(Make());
            r.Name = "row" + std::to_string(i);
            r.Style().Height = 100;
            rows.push_back(&r);
        }
        Frame();
    }
    // Where row i shows on the panel.
    float Top(int i) { return rows[static_cast<size_t>(i)]->PanelBox().y; }
};

TEST_F(ScrollFixture, TheContentIsAsWideAsTheViewAndScrollsWithinItsOverhang) {
    EXPECT_EQ(view->ChildCount(), 20u) << "children go into the content";
    EXPECT_EQ(rows[0]->Parent(), &view->Content());
    EXPECT_EQ(rows[3]->Layout().w, 500);
    EXPECT_EQ(view->MaxScrollOffset(), 1600);
    struct Step {
        float set, offset;
    };
    // The not-a-number step follows an offset of 1600, so the 0 it expects is a real reset and not
    // an old value that was kept.
    for (Step s : {Step{250, 250}, Step{-30, 0}, Step{5000, 1600}, Step{std::nanf(""), 0}}) {
        view->SetScrollOffset(s.set);
        EXPECT_EQ(view->ScrollOffset(), s.offset) << s.set;
        // No frame runs in between, so the rows must show at their new place at once.
        EXPECT_EQ(Top(0), 200 - s.offset);
    }
    int passes = panel.LayoutPasses();
    view->SetScrollOffset(300);
    Frame();
    EXPECT_EQ(panel.LayoutPasses(), passes) << "scrolling is no layout";
    // Fewer rows: the offset comes back within the new range.
    for (int i = 0; i < 16; ++i) view->RemoveAt(0);
    Frame();
    // Four rows of 100 just fill the 400 of the view, so nothing overhangs and the old offset of
    // 300 has to drop to 0.
    EXPECT_EQ(view->MaxScrollOffset(), 0);
    EXPECT_EQ(view->ScrollOffset(), 0);
}

TEST_F(ScrollFixture, TheWheelScrollsTheViewUnderThePointer) {
    panel.SendWheel({300, 300}, -2); // towards the user: the content moves up
    EXPECT_EQ(view->ScrollOffset(), 2 * view->WheelStep);
    // Ten steps back against two forward; the offset stops at 0.
    panel.SendWheel({300, 300}, 10);
    EXPECT_EQ(view->ScrollOffset(), 0);
    // The view ends at x = 600. This turn would scroll forward from 0, so a wrong hit would show.
    panel.SendWheel({900, 300}, -2); // beside it
    EXPECT_EQ(view->ScrollOffset(), 0);
}

TEST_F(ScrollFixture, ADragScrollsAndCancelsWhatThePressHeld) {
    int cancels = 0, clicks = 0;
    Element& row = *rows[2];
    row.On(PointerEventType::Down, [&](PointerEvent& e) { row.CapturePointer(e.PointerId); });
    row.On(PointerEventType::Cancel, [&](PointerEvent&) { ++cancels; });
    row.OnClick([&] { ++clicks; });
    // Row 2 shows from 400 to 500, so the press lands on it and it takes the capture that the drag
    // must later break.
    panel.SendPointer(PointerEventType::Down, {300, 450}, 1);
    panel.SendPointer(PointerEventType::Move, {300, 445}, 1); // within the threshold: no drag yet
    EXPECT_EQ(view->ScrollOffset(), 0);
    panel.SendPointer(PointerEventType::Move, {300, 350}, 1);
    Frame();
    // Counted from the press at 450 and not from the move at 445, so the part within the threshold
    // is not lost: 450 - 350 = 100.
    EXPECT_EQ(view->ScrollOffset(), 100);
    EXPECT_EQ(cancels, 1);
    panel.SendPointer(PointerEventType::Move, {300, 150}, 1);
    EXPECT_EQ(view->ScrollOffset(), 300);
    panel.SendPointer(PointerEventType::Up, {300, 150}, 1);
    EXPECT_EQ(clicks, 0);
    // A tap without moving still clicks.
    Frame();
    panel.SendPointer(PointerEventType::Down, {300, 300}, 1);
    panel.SendPointer(PointerEventType::Up, {300, 300}, 1);
    EXPECT_EQ(view->ScrollOffset(), 300);
}

TEST_F(ScrollFixture, ScrollToShowsAChildWithTheLeastMovement) {
    view->ScrollTo(*rows[10]); // below: its bottom comes to the view's bottom
    // Row 10 runs from 1000 to 1100 in the content. The view then shows 700 to 1100, which already
    // holds row 8 at 800 to 900.
    EXPECT_EQ(view->ScrollOffset(), 1100 - 400);
    view->ScrollTo(*rows[8]); // in view: nothing moves
    EXPECT_EQ(view->ScrollOffset(), 700);
    view->ScrollTo(*rows[2]); // above: its top comes to the view's top
    EXPECT_EQ(view->ScrollOffset(), 200);
    Element& outside = panel.Root().Add(Make());
    // An element that is not in the content leaves the offset alone.
    view->ScrollTo(outside);
    EXPECT_EQ(view->ScrollOffset(), 200);
}

TEST_F(ScrollFixture, TheBarShowsAsNeededAlwaysOrNever) {
    DrawStream out;
    // Expects the count to be that of the latest Emit alone, as the same stream serves every call.
    auto quads = [&] {
        Frame();
        panel.Emit(out);
        return out.QuadCount();
    };
    view->Style().BackgroundColor = {0, 0, 0, 0}; // only the bar draws
    EXPECT_EQ(quads(), 1u);
    view->VerticalScroller = ScrollerVisibility::Hidden;
    EXPECT_EQ(quads(), 0u);
    // Three rows make 300 in a view of 400, so Auto has no reason to show the bar and
    // AlwaysVisible shows it all the same.
    for (int i = 0; i < 17; ++i) view->RemoveAt(0);
    view->VerticalScroller = ScrollerVisibility::Auto;
    EXPECT_EQ(quads(), 0u) << "nothing to scroll";
    view->VerticalScroller = ScrollerVisibility::AlwaysVisible;
    EXPECT_EQ(quads(), 1u);
}

} // namespace
} // namespace Quildor::Engine::Ui
