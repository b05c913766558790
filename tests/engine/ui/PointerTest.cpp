/*
 * Sends made-up pointer events to a panel and checks which elements hear them, in what order, and
 * when a click, leave or cancel follows. A test builds a small tree of boxes at known coordinates,
 * runs a frame so that layout gives them their places, then sends events and compares a text log
 * or some counters with what it expects. Reading the log also empties it, so a bare call to Log
 * drops events the test does not care about. Cases that would leave handlers or captures behind
 * get a panel of their own. The last test leaves pointers aside and covers scheduled callbacks.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "tests/engine/ui/UiFixtures.h"

namespace Quildor::Engine::Ui {
namespace {

using Testing::PanelTest;
using Type = PointerEventType;

const char* TypeName(Type t) {
    switch (t) {
        case Type::Down:
            return "down";
        case Type::Move:
            return "move";
        case Type::Up:
            return "up";
        case Type::Cancel:
            return "cancel";
        case Type::Leave:
            return "leave";
        case Type::Click:
            return "click";
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler that
    // warns about switches can point out an event type added later.
    return "?";
}

// Records every pointer event every listed element hears, as "name:type" (with "^" for handlers
// that run before the target).
struct PointerFixture : Testing::PanelTest {
    std::vector<std::string> log;
    // Adds two handlers for each type, one per phase. The bubble handler is added first, yet "^"
    // entries come first in the log, so the phase decides the order and not the registration. The
    // handlers keep references to the element and the fixture, so both must live as long as events
    // can arrive.
    void Listen(Element& e) {
        for (Type t : {Type::Down, Type::Move, Type::Up, Type::Cancel, Type::Leave, Type::Click}) {
            e.On(t, [this, &e, t](PointerEvent&) { log.push_back(e.Name + ":" + TypeName(t)); });
            e.On(
                t, [this, &e, t](PointerEvent&) { log.push_back("^" + e.Name + ":" + TypeName(t)); },
                Phase::TrickleDown);
        }
    }
    std::string Log() {
        std::string s;
        // The string is empty only before the first entry, so spaces fall between entries and an
        // empty log gives an empty string.
        for (auto& l : log) s += (s.empty() ? "" : " ") + l;
        log.clear();
        return s;
    }
    // No frame runs between the two events, so the release meets a tree that has not been through
    // Frame since the press handlers changed it.
    void Tap(Vec2 p) {
        panel.SendPointer(Type::Down, p);
        panel.SendPointer(Type::Up, p);
    }
};

TEST_F(PointerFixture, EventsGoDownFromTheRootToTheTargetAndBubbleBack) {
    Element& outer = Box(panel.Root(), "outer", 0, 0, 500, 500);
    Element& inner = Box(outer, "inner", 100, 100, 100, 100);
    Listen(panel.Root());
    Listen(outer);
    Listen(inner);
    Frame();
    panel.SendPointer(Type::Down, {150, 150});
    EXPECT_EQ(Log(), "^root:down ^outer:down ^inner:down inner:down outer:down root:down");
    panel.SendPointer(Type::Up, {150, 150});
    // The click is a walk of its own, begun after the release has gone all the way down and back
    // up.
    EXPECT_EQ(Log(), "^root:up ^outer:up ^inner:up inner:up outer:up root:up "
                     "^root:click ^outer:click ^inner:click inner:click outer:click root:click");
}

struct StopCase {
    const char* name;
    const char* stopper; // the handler that stops, as logged
    const char* expect;
};

// Listen adds its logging handlers before the stopping one, so the stopping element's own entry is
// in the log and the expected text ends with it.
TEST_F(PointerFixture, StoppingPropagationEndsTheWalkAfterTheStoppingElement) {
    const StopCase cases[] = {
        {"at the target", "inner:down", "^root:down ^outer:down ^inner:down inner:down"},
        {"in a parent on the way up", "outer:down",
         "^root:down ^outer:down ^inner:down inner:down outer:down"},
        {"before the target", "^outer:down", "^root:down ^outer:down"},
        {"before anything", "^root:down", "^root:down"},
    };
    for (const StopCase& c : cases) {
        // A new panel for each case, since the stopping handlers of one case would otherwise stay
        // on the root and cut the next one short. The log belongs to the fixture and is shared,
        // but Log empties it at the end of each case.
        Panel p{Panel::Options{std::make_shared<Testing::FixedAdvanceMeasurer>(), nullptr}};
        p.SetScreen(1080, 1920);
        Element& outer = Box(p.Root(), "outer", 0, 0, 500, 500);
        Element& inner = Box(outer, "inner", 100, 100, 100, 100);
        for (Element* e : {&p.Root(), &outer, &inner}) {
            Listen(*e);
            for (Phase ph : {Phase::TrickleDown, Phase::Bubble}) {
                std::string tag = (ph == Phase::TrickleDown ? "^" : "") + e->Name + ":down";
                // The tag is copied because it ends with this loop pass, long before the handler
                // runs. The case can be held by reference, as the table outlives the panel.
                e->On(
                    Type::Down,
                    [tag, &c](PointerEvent& ev) {
                        // One side is a std::string, so this compares the text and not two
                        // addresses.
                        if (tag == c.stopper) ev.StopPropagation();
                    },
                    ph);
            }
        }
        // Passes no time; it lets the panel lay out the boxes before the press looks for one.
        p.Update(0);
        p.SendPointer(Type::Down, {150, 150});
        EXPECT_EQ(Log(), c.expect) << c.name;
    }
}

// Which element a press lands on.
struct HitCase {
    const char* name;
    // Fills an empty root. The names it gives are how the expected target is recognised.
    std::function<void(Element& root)> build;
    Vec2 at;
    const char* target; // "" for none
};

// Places a named box at an offset from its parent's corner, so nested boxes add up: b at 10 in a
// parent at 0 begins at 10 on the panel. The reference stays good after the local handle is gone
// because the parent keeps the child.
Element& Abs(Element& parent, const char* name, float x, float y, float w, float h) {
    auto e = Make();
    e->Name = name;
    Style& s = e->Style();
    s.Position = Position::Absolute;
    s.Left = x, s.Top = y, s.Width = w, s.Height = h;
    return parent.Add(e);
}

const HitCase HitCases[] = {
    {"the topmost sibling",
     [](Element& r) {
         Abs(r, "a", 0, 0, 200, 200);
         // a covers 0 to 200 and b 100 to 300, so both hold (150, 150); the one added later lies
         // on top.
         Abs(r, "b", 100, 100, 200, 200);
     },
     {150, 150},
     "b"},
    {"picking off passes through to what lies under",
     [](Element& r) {
         Abs(r, "a", 0, 0, 200, 200);
         Abs(r, "b", 0, 0, 200, 200).SetPicking(false);
     },
     {50, 50},
     "a"},
    {"picking off on a parent still lets its children take the pointer",
     [](Element& r) {
         Element& a = Abs(r, "a", 0, 0, 400, 400);
         a.SetPicking(false);
         Abs(a, "b", 10, 10, 50, 50);
     },
     {20, 20},
     "b"},
    {"picking off on a parent beside its children gives the root",
     [](Element& r) {
         Element& a = Abs(r, "a", 0, 0, 400, 400);
         a.SetPicking(false);
         // b covers only 10 to 60, so (300, 300) is over a alone, and a does not answer.
         Abs(a, "b", 10, 10, 50, 50);
     },
     {300, 300},
     "root"},
    {"a hidden element takes nothing",
     [](Element& r) {
         Abs(r, "a", 0, 0, 200, 200);
         Abs(r, "b", 0, 0, 200, 200).SetHidden(true);
     },
     {50, 50},
     "a"},
    {"a child of a hidden element takes nothing",
     [](Element& r) {
         Abs(r, "a", 0, 0, 200, 200);
         Element& h = Abs(r, "h", 0, 0, 200, 200);
         h.SetHidden(true);
         // h comes after a and would win if hiding stopped at h itself and did not reach b.
         Abs(h, "b", 0, 0, 200, 200);
     },
     {50, 50},
     "a"},
    {"a child outside its parent takes the pointer there",
     [](Element& r) {
         Element& a = Abs(r, "a", 0, 0, 100, 100);
         // b shows at 150 to 250, wholly outside a's 0 to 100, so the search may not give up on a
         // subtree because the parent's box misses the point.
         Abs(a, "b", 150, 150, 100, 100);
     },
     {200, 200},
     "b"},
    {"but not where its parent clips it away",
     [](Element& r) {
         Element& a = Abs(r, "a", 0, 0, 100, 100);
         a.Style().Overflow = Overflow::Hidden;
         // b reaches to 150 but a cuts it off at 100, so (120, 120) is over neither.
         Abs(a, "b", 50, 50, 100, 100);
     },
     {120, 120},
     "root"},
    {"and not in a clipping parent's rounded corner",
     [](Element& r) {
         Element& a = Abs(r, "a", 0, 0, 100, 100);
         a.Style().Overflow = Overflow::Hidden;
         // A radius of 50 turns the 100 by 100 box into a circle about (50, 50). The point (8, 8)
         // is about 59 from that centre, so it is in the square but outside the circle. With
         // picking off on a, the root can answer only if b is clipped there.
         a.Style().SetRadius(50);
         a.SetPicking(false);
         Abs(a, "b", 0, 0, 100, 100);
     },
     {8, 8},
     "root"},
    {"inside the clip it does",
     [](Element& r) {
         Element& a = Abs(r, "a", 0, 0, 100, 100);
         a.Style().Overflow = Overflow::Hidden;
         Abs(a, "b", 50, 50, 100, 100);
     },
     {80, 80},
     "b"},
    {"a rotated element where it turned to",
     [](Element& r) {
         Element& a = Abs(r, "a", 100, 100, 400, 40); // centre (300, 120)
         // It then covers x 280 to 320 and y -80 to 320, which holds (300, 300).
         a.Style().Rotate = 90;                       // now 40 wide, 400 high about that centre
     },
     {300, 300},
     "a"},
    {"not where it was before turning",
     [](Element& r) {
         Element& a = Abs(r, "a", 100, 100, 400, 40);
         a.Style().Rotate = 90;
     },
     {130, 120},
     "root"},
    {"a child of a rotated and scaled parent",
     [](Element& r) {
         Element& a = Abs(r, "a", 0, 0, 200, 200);
         a.Style().Rotate = 180;
         a.Style().SetScale(0.5f);    // shows (50..150) with its content turned around
         // Traced back from (140, 140): 40 from the centre (100, 100), 80 before the halving, -80
         // before the half turn, so (20, 20) in a's own space, which is inside b.
         Abs(a, "b", 0, 0, 100, 100); // its top-left quarter, now at the bottom right
     },
     {140, 140},
     "b"},
    {"a translated element by its own per cent",
     [](Element& r) {
         Element& a = Abs(r, "a", 100, 100, 100, 100);
         // Per cents count from the element's own size: -50% of 100 moves it to 50 to 150. The
         // point (60, 60) is outside the box layout gave it.
         a.Style().TranslateX = Pct(-50);
         a.Style().TranslateY = Pct(-50);
     },
     {60, 60},
     "a"},
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

// PointerFixture is already a test class, so only the parameter interface is added; TEST_P needs
// both.
struct HitTable : PointerFixture, ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTable, PressLandsOn) {
    const HitCase& c = GetParam();
    c.build(panel.Root());
    Frame();
    // Pick may return null, which the comparison below turns into an empty name.
    Element* hit = panel.Pick(c.at);
    EXPECT_EQ(hit ? hit->Name : "", c.target);
    // A real press goes to the same element.
    std::string got;
    // The press bubbles up to the root, where Target still names the element that was hit. If no
    // press arrives, the name stays empty.
    panel.Root().On(Type::Down, [&](PointerEvent& e) { got = e.Target->Name; });
    panel.SendPointer(Type::Down, c.at);
    EXPECT_EQ(got, c.target);
}

INSTANTIATE_TEST_SUITE_P(Trees, HitTable, ::testing::ValuesIn(HitCases), [](const auto& info) {
    std::string n = info.param.name;
    // GoogleTest allows only letters, digits and underscores in these names, so "the topmost
    // sibling" becomes "the_topmost_sibling". Names must also be unique: two cases that differ
    // only in punctuation would clash. The cast is there because isalnum is undefined for negative
    // char values.
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST_F(PointerFixture, ACaptureTakesEveryEventOfThatPointerUntilReleased) {
    Element& a = Box(panel.Root(), "a", 0, 0, 100, 100);
    Element& b = Box(panel.Root(), "b", 500, 500, 100, 100);
    Listen(a);
    Listen(b);
    // Added after Listen, so the press is logged before the capture begins.
    a.On(Type::Down, [&](PointerEvent& e) { a.CapturePointer(e.PointerId); });
    Frame();
    panel.SendPointer(Type::Down, {50, 50});
    EXPECT_TRUE(a.HasPointerCapture(MousePointer));
    // Drops the press, so that the next log holds the move alone.
    Log();
    panel.SendPointer(Type::Move, {550, 550});
    EXPECT_EQ(Log(), "^a:move a:move") << "b sees nothing while a holds the pointer";
    panel.SendPointer(Type::Down, {550, 550}, 2); // another finger is not captured
    EXPECT_EQ(Log(), "^b:down b:down");
    panel.SendPointer(Type::Up, {550, 550});
    EXPECT_EQ(Log(), "^a:up a:up") << "no click: the release was not over a";
    EXPECT_FALSE(a.HasPointerCapture(MousePointer)) << "a release ends the capture";
    panel.SendPointer(Type::Move, {550, 550});
    EXPECT_EQ(Log(), "^a:leave a:leave ^b:move b:move") << "the pointer counted as over a until then";
}

TEST_F(PointerFixture, AClickNeedsTheReleaseOverThePressedElement) {
    Element& a = Box(panel.Root(), "a", 0, 0, 100, 100);
    Element& inner = Box(a, "inner", 10, 10, 20, 20);
    Element& b = Box(panel.Root(), "b", 500, 500, 100, 100);
    int clicksA = 0, clicksB = 0;
    a.OnClick([&] { ++clicksA; });
    b.OnClick([&] { ++clicksB; });
    Frame();
    struct Step {
        Vec2 down, up;
        int a, b;
    };
    // A click counts for a when both press and release are over a or something inside it. The two
    // rows with the child test this in each direction.
    const Step steps[] = {
        {{50, 50}, {60, 60}, 1, 0},     // down and up on a
        {{50, 50}, {550, 550}, 0, 0},   // pressed a, released over b
        {{550, 550}, {50, 50}, 0, 0},   // pressed b, released over a
        {{15, 15}, {80, 80}, 1, 0},     // pressed a's child, released elsewhere on a
        {{80, 80}, {15, 15}, 1, 0},     // pressed a, released on its child
        {{550, 550}, {560, 560}, 0, 1}, // b
    };
    for (const Step& s : steps) {
        clicksA = clicksB = 0;
        panel.SendPointer(Type::Down, s.down);
        // Brings the pointer to the release point first, as a real pointer would arrive there.
        panel.SendPointer(Type::Move, s.up);
        panel.SendPointer(Type::Up, s.up);
        EXPECT_EQ(clicksA, s.a) << s.down.x << " to " << s.up.x;
        EXPECT_EQ(clicksB, s.b) << s.down.x << " to " << s.up.x;
    }
    (void)inner;
}

TEST_F(PointerFixture, ADisabledButtonDoesNotClick) {
    int clicks = 0;
    auto& button = panel.Root().Add(Make<Button>("Go", [&] { ++clicks; }));
    button.Style().Position = Position::Absolute;
    button.Style().Left = 100;
    button.Style().Top = 100;
    Frame();
    // Only the position is set and the size comes from layout, so the box can be read only after
    // the frame.
    Rect r = button.PanelBox();
    Vec2 mid{r.x + r.w / 2, r.y + r.h / 2};
    Tap(mid);
    EXPECT_EQ(clicks, 1);
    // No frame follows, so the change must hold for the very next tap.
    button.SetEnabled(false);
    Tap(mid);
    EXPECT_EQ(clicks, 1);
    button.SetEnabled(true);
    Tap(mid);
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerFixture, LeaveComesWhenThePointerMovesOff) {
    Element& a = Box(panel.Root(), "a", 0, 0, 200, 200);
    Element& inner = Box(a, "inner", 50, 50, 50, 50);
    Listen(a);
    Listen(inner);
    Frame();
    panel.SendPointer(Type::Move, {60, 60});
    Log();
    panel.SendPointer(Type::Move, {150, 150}); // still on a, off its child
    // a logs no leave here: it is still under the pointer, and the leave of its child does not
    // bubble up to it.
    EXPECT_EQ(Log(), "^inner:leave inner:leave ^a:move a:move");
    panel.SendPointer(Type::Move, {500, 500});
    EXPECT_EQ(Log(), "^a:leave a:leave");
    // A finger lifted leaves what it was over.
    panel.SendPointer(Type::Down, {60, 60}, 1);
    Log();
    panel.SendPointer(Type::Up, {60, 60}, 1);
    // The order is release, click, then the leaves from the innermost element outwards. Unlike the
    // mouse, a lifted finger is nowhere, so it leaves without a further move.
    EXPECT_EQ(Log(), "^a:up ^inner:up inner:up a:up ^a:click ^inner:click inner:click a:click "
                     "^inner:leave inner:leave ^a:leave a:leave");
    // While an element holds the pointer, moving off it is no leave.
    a.On(Type::Down, [&](PointerEvent& e) { a.CapturePointer(e.PointerId); });
    panel.SendPointer(Type::Down, {150, 150});
    panel.SendPointer(Type::Move, {500, 500});
    Log();
    panel.SendPointer(Type::Up, {500, 500});
    panel.SendPointer(Type::Move, {510, 510});
    // The release reaches a from (500, 500) because of the capture and gives no click. The leave
    // waits for the first move after it.
    EXPECT_EQ(Log(), "^a:up a:up ^a:leave a:leave");
}

struct CancelCase {
    const char* name;
    // Runs while a holds the mouse pointer and takes that hold away, or tries to. It gets the
    // panel of its own case.
    std::function<void(Panel&, Element& a)> end;
    bool expectCancel;
};

TEST_F(PointerFixture, ACaptureThatEndsOtherwiseThanByReleaseSendsCancel) {
    const CancelCase cases[] = {
        {"hidden", [](Panel&, Element& a) { a.SetHidden(true); }, true},
        {"its parent hidden", [](Panel&, Element& a) { a.Parent()->SetHidden(true); }, true},
        {"removed", [](Panel&, Element& a) { a.RemoveFromParent(); }, true},
        {"its branch cleared", [](Panel&, Element& a) { a.Parent()->Clear(); }, true},
        {"another element captures", [](Panel& p, Element&) { p.Root().CapturePointer(MousePointer); }, true},
        {"the window loses the focus",
         [](Panel& p, Element&) {
             p.Handle({InputEvent::Kind::FocusLost, 0, {}, 0, {}, Key::Return});
         },
         true},
        {"the host cancels the pointer",
         [](Panel& p, Element&) {
             // The point is far from a, so only the capture can bring the cancel there.
             p.SendPointer(Type::Cancel, {900, 900});
         },
         true},
        {"released by the element itself", [](Panel&, Element& a) { a.ReleasePointer(MousePointer); }, false},
        {"released by the pointer",
         [](Panel& p, Element&) {
             p.SendPointer(Type::Up, {900, 900});
         },
         false},
        {"moved and shown again", [](Panel&, Element& a) { a.Style().TranslateX = 300; }, false},
    };
    for (const CancelCase& c : cases) {
        Panel p{Panel::Options{std::make_shared<Testing::FixedAdvanceMeasurer>(), nullptr}};
        p.SetScreen(1080, 1920);
        Element& holder = Box(p.Root(), "holder", 0, 0, 300, 300);
        Element& a = Box(holder, "a", 0, 0, 100, 100);
        int cancels = 0;
        a.On(Type::Down, [&](PointerEvent& e) { a.CapturePointer(e.PointerId); });
        // By the time the cancel is heard the capture is already gone, so a handler sees the final
        // state.
        a.On(Type::Cancel, [&](PointerEvent& e) {
            ++cancels;
            EXPECT_EQ(e.Target, &a);
            EXPECT_FALSE(a.HasPointerCapture(MousePointer));
        });
        p.Update(0);
        p.SendPointer(Type::Down, {50, 50});
        // Ends the test at once if the press was not captured, since no result after it would mean
        // anything.
        ASSERT_TRUE(a.HasPointerCapture(MousePointer)) << c.name;
        c.end(p, a);
        // Gives a cancel that waits for a frame time to arrive; the second pass would show one
        // sent twice.
        p.Update(0.016f);
        p.Update(0.016f);
        EXPECT_EQ(cancels, c.expectCancel ? 1 : 0) << c.name;
    }
}

TEST_F(PointerFixture, AHandlerMayEmptyItsOwnTree) {
    Element& page = Box(panel.Root(), "page", 0, 0, 600, 600);
    int rootPresses = 0, redraws = 0;
    bool onPress = true; // the tile redraws on its press, else on its click
    panel.Root().On(Type::Down, [&](PointerEvent&) { ++rootPresses; });
    // A std::function and not a plain lambda, because the handlers it installs call it again. The
    // tile's handler thus removes the very tile it is running for, and the event walk must survive
    // that.
    std::function<void()> draw = [&] {
        page.Clear();
        ++redraws;
        Element& row = Box(page, "row", 0, 0, 600, 100);
        Element& tile = Box(row, "tile", 0, 0, 100, 100);
        tile.On(Type::Down, [&](PointerEvent&) {
            if (onPress) draw();
        });
        tile.OnClick([&] { draw(); });
        // The row is next on the way up from the tile, but Clear has taken it out by then, so the
        // walk must pass over it and go on to the root.
        row.On(Type::Down, [&](PointerEvent&) {
            if (onPress) ADD_FAILURE() << "the old row was removed before it heard";
        });
    };
    draw();
    Frame();
    panel.SendPointer(Type::Down, {50, 50});
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(rootPresses, 1) << "the root is still there and hears the press";
    Frame();
    // A new tile lies at the same place, but the press belonged to the old one, and a click needs
    // both on the same element.
    panel.SendPointer(Type::Up, {50, 50});
    EXPECT_EQ(redraws, 2) << "the pressed tile is gone, so no click";
    onPress = false;
    Tap({50, 50});
    EXPECT_EQ(redraws, 3);
    // The tile drawn by the last click has no place until layout runs, so the next tap needs this
    // frame.
    Frame();
    Tap({50, 50});
    EXPECT_EQ(redraws, 4);
    EXPECT_EQ(page.ChildCount(), 1u);
}

TEST_F(PointerFixture, InjectedAndHostInputTakeTheSamePath) {
    panel.SetScreen(540, 960); // half size: a screen pixel is two units
    Element& a = Box(panel.Root(), "a", 100, 100, 100, 100);
    std::vector<Vec2> seen;
    a.On(Type::Down, [&](PointerEvent& e) { seen.push_back(e.LocalPosition); });
    Frame();
    // SendPointer takes panel units, while Handle below takes screen pixels. Both must give the
    // same point.
    panel.SendPointer(Type::Down, {150, 120});
    InputEvent in;
    in.Type = InputEvent::Kind::PointerDown;
    in.Screen = {75, 960 - 60}; // (150, 120) on the panel: screen y counts up from the bottom
    panel.Handle(in);
    ASSERT_EQ(seen.size(), 2u);
    // Measured from a's own corner: (150 - 100, 120 - 100).
    EXPECT_EQ(seen[0], Vec2(50, 20));
    EXPECT_EQ(seen[1], Vec2(50, 20));
}

TEST_F(PanelTest, AScheduledCallbackRunsOnceAfterItsDelayAndNeverAfterDetaching) {
    Element& holder = Box(panel.Root(), "holder", 0, 0, 10, 10);
    // These handles keep b alive while it is detached, so that it can be added again.
    auto a = Make(), b = Make(), c = Make();
    holder.Add(a);
    holder.Add(b);
    int ranA = 0, ranB = 0, ranC = 0;
    // a and b are attached already, so their 0.06 starts to run now.
    a->Schedule(0.06f, [&] { ++ranA; });
    b->Schedule(0.06f, [&] { ++ranB; });
    c->Schedule(0.06f, [&] { ++ranC; }); // counts from when it is attached
    Frame(0.03f);
    b->RemoveFromParent();
    holder.Add(c);
    // Makes 0.059 in all, just short of a's delay; the next frame brings it to 0.061. c was
    // attached at 0.03 and has had only 0.031 by then.
    Frame(0.029f);
    EXPECT_EQ(ranA, 0);
    Frame(0.002f);
    EXPECT_EQ(ranA, 1);
    holder.Add(b); // back again: the dropped callback stays dropped
    // Another 0.16, enough for c to run and for a second run of a or a revived b to show.
    for (int i = 0; i < 10; ++i) Frame(0.016f);
    EXPECT_EQ(ranA, 1);
    EXPECT_EQ(ranB, 0);
    EXPECT_EQ(ranC, 1);
}

} // namespace
} // namespace Quildor::Engine::Ui
