/*
 * Checks flexbox layout by building small element trees in a panel, running a frame and comparing
 * the resulting boxes with worked-out numbers. Most layouts are rows of a table: one parameterised
 * test makes a 600 by 400 container, lets the row's function fill it, and finds the expected boxes
 * by element name. The remaining tests use the same fixture for text measuring, the count of
 * layout passes, geometry callbacks, the screen scale, transforms and edits to the tree. A style
 * change reaches Layout() with the next Frame(), so the layout checks change first, run a frame,
 * and only then read.
 */
#include "engine/ui/FlexLayout.h"

#include <functional>

#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "tests/engine/ui/UiFixtures.h"

namespace Quildor::Engine::Ui {
namespace {

using Testing::ExpectNear;
using Testing::PanelTest;

// A container 600 by 400 at the panel's top-left corner; the case adds children named a, b, c...
struct LayoutCase {
    // Also becomes the test's name with everything but letters and digits turned into underscores,
    // so two names must still differ after that.
    const char* name;
    // Runs on the finished container before the frame that lays it out, so it may change the
    // container's own style as well as add children.
    std::function<void(Element& box)> build;
    // Children may be left out when their box adds nothing. A nested element is compared by its
    // Layout(), which counts from its own parent.
    std::vector<std::pair<const char*, Rect>> expect; // boxes relative to the container
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// LayoutCase; failures then show the case's name instead of raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// The local pointer ends with the call and the element lives on through its parent, so the
// returned reference is good for as long as the parent keeps the child.
Element& Child(Element& parent, const char* name, std::function<void(Style&)> style = {}) {
    auto e = Make();
    e->Name = name;
    // Calling an empty std::function throws, hence the test for children that need no style.
    if (style) style(e->Style());
    return parent.Add(e);
}

// Three 100 by 50 children in a row.
void Three(Element& box, Justify j) {
    box.Style().Direction = FlexDirection::Row;
    // The children take 300 of the 600, leaving 300 to place. Centre puts 150 before a; space
    // between puts 150 into each of the two gaps, so b starts at 250; space around gives each
    // child 100, half on either side, so a starts at 50 and b at 250.
    box.Style().JustifyContent = j;
    for (const char* n : {"a", "b", "c"})
        Child(box, n, [](Style& s) {
            s.Width = 100;
            s.Height = 50;
        });
}

// A child 100 wide (its height left to the row's alignment) and a second of fixed height.
void Aligned(Element& box, Align a) {
    box.Style().Direction = FlexDirection::Row;
    box.Style().AlignItems = a;
    // Without a height, a shows what the alignment does to an unsized child: stretch makes it 400
    // high, while the others leave it 0 high at y 0, 200 or 400. The fixed height of b gives (400
    // - 50) / 2 = 175 for centre and 350 for end.
    Child(box, "a", [](Style& s) { s.Width = 100; });
    Child(box, "b", [](Style& s) {
        s.Width = 100;
        s.Height = 50;
    });
}

// The rows lean on the style defaults: children stack in a column, stretch across it, do not grow,
// and shrink with factor 1. Changing a default changes the expected numbers in many rows.
const LayoutCase Cases[] = {
    {"column stacks and stretches",
     [](Element& box) {
         // Only the height is given; the width of 600 comes from stretching. The two heights add
         // up to 70 and the other 330 stay empty, as neither child grows.
         Child(box, "a", [](Style& s) { s.Height = 30; });
         Child(box, "b", [](Style& s) { s.Height = 40; });
     },
     {{"a", {0, 0, 600, 30}}, {"b", {0, 30, 600, 40}}}},
    {"justify start",
     [](Element& b) { Three(b, Justify::Start); },
     {{"a", {0, 0, 100, 50}}, {"b", {100, 0, 100, 50}}, {"c", {200, 0, 100, 50}}}},
    {"justify centre",
     [](Element& b) { Three(b, Justify::Center); },
     {{"a", {150, 0, 100, 50}}, {"c", {350, 0, 100, 50}}}},
    {"justify end",
     [](Element& b) { Three(b, Justify::End); },
     {{"a", {300, 0, 100, 50}}, {"c", {500, 0, 100, 50}}}},
    {"justify space between",
     [](Element& b) { Three(b, Justify::SpaceBetween); },
     {{"a", {0, 0, 100, 50}}, {"b", {250, 0, 100, 50}}, {"c", {500, 0, 100, 50}}}},
    {"justify space around",
     [](Element& b) { Three(b, Justify::SpaceAround); },
     {{"a", {50, 0, 100, 50}}, {"b", {250, 0, 100, 50}}, {"c", {450, 0, 100, 50}}}},
    {"align stretch",
     [](Element& b) { Aligned(b, Align::Stretch); },
     {{"a", {0, 0, 100, 400}}, {"b", {100, 0, 100, 50}}}},
    {"align start",
     [](Element& b) { Aligned(b, Align::Start); },
     {{"a", {0, 0, 100, 0}}, {"b", {100, 0, 100, 50}}}},
    {"align centre",
     [](Element& b) { Aligned(b, Align::Center); },
     {{"a", {0, 200, 100, 0}}, {"b", {100, 175, 100, 50}}}},
    {"align end",
     [](Element& b) { Aligned(b, Align::End); },
     {{"a", {0, 400, 100, 0}}, {"b", {100, 350, 100, 50}}}},
    {"grow shares the free space by factor",
     [](Element& box) {
         // The widths use 200 of 600, so 400 are free. Shared 1 to 3 that is 100 for a and 300 for
         // b, added to the 100 each already has: 200 and 400.
         box.Style().Direction = FlexDirection::Row;
         Child(box, "a", [](Style& s) {
             s.Width = 100;
             s.Grow = 1;
         });
         Child(box, "b", [](Style& s) {
             s.Width = 100;
             s.Grow = 3;
         });
     },
     {{"a", {0, 0, 200, 400}}, {"b", {200, 0, 400, 400}}}},
    {"shrink takes the overflow by factor times size",
     [](Element& box) {
         // The widths overflow by 200. The weights are 400 * 1 for a, by the default factor, and
         // 400 * 3 for b, so a gives up 50 and b 150.
         box.Style().Direction = FlexDirection::Row;
         Child(box, "a", [](Style& s) { s.Width = 400; });
         Child(box, "b", [](Style& s) {
             s.Width = 400;
             s.Shrink = 3;
         });
     },
     {{"a", {0, 0, 350, 400}}, {"b", {350, 0, 250, 400}}}},
    {"no shrink keeps the size and overflows",
     [](Element& box) {
         box.Style().Direction = FlexDirection::Row;
         Child(box, "a", [](Style& s) {
             s.Width = 400;
             // Factor 0 takes a out of the sharing, so b alone gives up the 200 of overflow and
             // ends 200 wide.
             s.Shrink = 0;
         });
         Child(box, "b", [](Style& s) { s.Width = 400; });
     },
     {{"a", {0, 0, 400, 400}}, {"b", {400, 0, 200, 400}}}},
    {"wrap starts a line when the next does not fit",
     [](Element& box) {
         box.Style().Direction = FlexDirection::Row;
         // Two children use 500 of the 600 and a third would need 750, so c opens the second line
         // and e the third. Lines are as high as their children and stack from the top: y 0, 60,
         // 120.
         box.Style().Wrap = Wrap::Wrap;
         for (const char* n : {"a", "b", "c", "d", "e"})
             Child(box, n, [](Style& s) {
                 s.Width = 250;
                 s.Height = 60;
             });
     },
     {{"a", {0, 0, 250, 60}}, {"b", {250, 0, 250, 60}}, {"c", {0, 60, 250, 60}}, {"e", {0, 120, 250, 60}}}},
    {"wrapped lines justify on their own",
     [](Element& box) {
         box.Style().Direction = FlexDirection::Row;
         box.Style().Wrap = Wrap::Wrap;
         // Free space is counted for each line: the first holds 500 and starts at (600 - 500) / 2
         // = 50, the second holds only c and starts at (600 - 250) / 2 = 175.
         box.Style().JustifyContent = Justify::Center;
         for (const char* n : {"a", "b", "c"})
             Child(box, n, [](Style& s) {
                 s.Width = 250;
                 s.Height = 60;
             });
     },
     {{"a", {50, 0, 250, 60}}, {"c", {175, 60, 250, 60}}}},
    {"absolute insets in units",
     [](Element& box) {
         Child(box, "a", [](Style& s) {
             s.Position = Position::Absolute;
             s.Left = 10;
             s.Top = 20;
             s.Width = 100;
             s.Height = 50;
         });
         Child(box, "b", [](Style& s) {
             s.Position = Position::Absolute;
             // Right and bottom insets count back from the far edges: x is 600 - 10 - 100 = 490
             // and y is 400 - 20 - 50 = 330.
             s.Right = 10;
             s.Bottom = 20;
             s.Width = 100;
             s.Height = 50;
         });
         Child(box, "c", [](Style& s) {
             s.Position = Position::Absolute;
             // With no size given, opposite insets fix it: insets of 0 on all four sides fill the
             // container.
             s.SetInsets(0);
         });
     },
     {{"a", {10, 20, 100, 50}}, {"b", {490, 330, 100, 50}}, {"c", {0, 0, 600, 400}}}},
    {"absolute insets in per cent and negative",
     [](Element& box) {
         Child(box, "a", [](Style& s) {
             s.Position = Position::Absolute;
             // Left and width are taken from the container's width, top and height from its
             // height: 25% of 600 is 150, -10% of 400 is -40, 160% of 400 is 640.
             s.Left = Pct(25);
             s.Top = Pct(-10);
             s.Width = Pct(50);
             s.Height = Pct(160);
         });
         Child(box, "b", [](Style& s) {
             s.Position = Position::Absolute;
             // Negative insets on opposite sides enlarge the box beyond the container: 600 + 39 +
             // 39 = 678 wide and 400 + 78 = 478 high.
             s.Left = -39;
             s.Top = -39;
             s.Right = -39;
             s.Bottom = -39;
         });
     },
     {{"a", {150, -40, 300, 640}}, {"b", {-39, -39, 678, 478}}}},
    {"absolute children sit inside the border, outside the padding",
     [](Element& box) {
         // The absolute child loses only the border, 600 - 10 = 590 wide from x 5. The child in
         // the flow loses border and padding, 600 - 50 = 550 wide from x 25.
         box.Style().SetBorderWidth(5);
         box.Style().SetPadding(20);
         Child(box, "a", [](Style& s) {
             s.Position = Position::Absolute;
             s.SetInsets(0);
         });
         Child(box, "b", [](Style& s) { s.Height = 10; });
     },
     {{"a", {5, 5, 590, 390}}, {"b", {25, 25, 550, 10}}}},
    {"absolute without insets follows the parent's alignment",
     [](Element& box) {
         // An absolute child without insets is placed as if it were alone in the container: (600 -
         // 100) / 2 = 250 across and (400 - 100) / 2 = 150 down.
         box.Style().JustifyContent = Justify::Center;
         box.Style().AlignItems = Align::Center;
         Child(box, "a", [](Style& s) {
             s.Position = Position::Absolute;
             s.Width = 100;
             s.Height = 100;
         });
     },
     {{"a", {250, 150, 100, 100}}}},
    {"margins, negative ones too",
     [](Element& box) {
         Child(box, "a", [](Style& s) {
             s.Height = 100;
             // The order is left, top, right, bottom. Left and right narrow the stretched width to
             // 600 - 30 = 570.
             s.Margin = {Length(10), Length(5), Length(20), Length(8)};
         });
         Child(box, "b", [](Style& s) {
             s.Height = 50;
             // Margins of neighbours add up and do not collapse: a ends at 105, its bottom margin
             // adds 8 and this takes 16 away, so b starts at 97 and overlaps a.
             s.Margin.Top = -16;
             s.Margin.Left = 8;
         });
     },
     {{"a", {10, 5, 570, 100}}, {"b", {8, 97, 592, 50}}}},
    {"min width holds against shrinking, min height against the content",
     [](Element& box) {
         box.Style().Direction = FlexDirection::Row;
         Child(box, "a", [](Style& s) {
             s.Width = 500;
             // The overflow of 400 would take 200 from each child and leave a at 300. Held at 450,
             // a gives up only 50, and the other 350 have to come from b, which ends at 150.
             s.MinWidth = 450;
             s.MinHeight = 0;
         });
         Child(box, "b", [](Style& s) { s.Width = 500; });
         Child(box, "c", [](Style& s) {
             s.Position = Position::Absolute;
             // This child has neither height nor content, so the minimum raises it from 0 to 80.
             // Being absolute, it takes no width from the row.
             s.MinHeight = 80;
             s.Width = 10;
         });
     },
     {{"a", {0, 0, 450, 400}}, {"b", {450, 0, 150, 400}}, {"c", {0, 0, 10, 80}}}},
    {"max width holds against growing",
     [](Element& box) {
         box.Style().Direction = FlexDirection::Row;
         Child(box, "a", [](Style& s) {
             s.Grow = 1;
             // Equal factors would give 300 each. The cap stops a at 150 and what it cannot take
             // goes to b, so the row is still filled.
             s.MaxWidth = 150;
         });
         Child(box, "b", [](Style& s) { s.Grow = 1; });
     },
     {{"a", {0, 0, 150, 400}}, {"b", {150, 0, 450, 400}}}},
    {"a hidden child takes no room",
     [](Element& box) {
         box.Style().Direction = FlexDirection::Row;
         Child(box, "a", [](Style& s) { s.Width = 100; });
         Child(box, "b", [](Style& s) {
             s.Width = 100;
             // The row closes up: c starts at 100, right behind a, as if b were not there.
             s.Display = Display::None;
         });
         Child(box, "c", [](Style& s) { s.Width = 100; });
     },
     {{"a", {0, 0, 100, 400}}, {"c", {100, 0, 100, 400}}}},
    {"insets move an element in the flow",
     [](Element& box) {
         Child(box, "a", [](Style& s) {
             s.Height = 10;
             // In the flow an inset only shifts the finished box. The width stays 600, so the box
             // sticks out by 30 on the right.
             s.Left = 30;
             s.Top = -5;
         });
     },
     {{"a", {30, -5, 600, 10}}}},
    {"automatic size fits the children with padding and border",
     [](Element& box) {
         Child(box, "a", [](Style& s) {
             // Being absolute, a is not stretched and has to size itself. Its width is the wider
             // child plus padding and border on both sides, 70 + 20 + 4 = 94; its height is the
             // sum of both children, 30 + 40 + 24 = 94. The children start at 10 + 2 = 12.
             s.Position = Position::Absolute;
             s.SetPadding(10);
             s.SetBorderWidth(2);
         });
         Child(*box.Find("a"), "x", [](Style& s) {
             s.Width = 70;
             s.Height = 30;
         });
         Child(*box.Find("a"), "y", [](Style& s) {
             s.Width = 50;
             s.Height = 40;
         });
     },
     {{"a", {0, 0, 94, 94}}, {"x", {12, 12, 70, 30}}, {"y", {12, 42, 50, 40}}}},
    {"a grown column gives the rest to its middle",
     [](Element& box) {
         Child(box, "a", [](Style& s) { s.Height = 140; });
         // The fixed children use 240 of 400, so b grows from nothing to 160 and pushes c to 300,
         // flush with the bottom.
         Child(box, "b", [](Style& s) { s.Grow = 1; });
         Child(box, "c", [](Style& s) { s.Height = 100; });
     },
     {{"a", {0, 0, 600, 140}}, {"b", {0, 140, 600, 160}}, {"c", {0, 300, 600, 100}}}},
};

// PanelTest takes no parameter, as the plain tests below use it too; the parameter interface is
// mixed in here for the table alone.
struct FlexLayoutTable : Testing::PanelTest, ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FlexLayoutTable, Boxes) {
    const LayoutCase& c = GetParam();
    Element& box = Box(panel.Root(), "box", 0, 0, 600, 400);
    c.build(box);
    Frame();
    for (const auto& [name, want] : c.expect) {
        // The search goes below the direct children, which is how the nested x and y are found. A
        // wrong name has to stop the test here, as the pointer is used next.
        Element* e = box.Find(name);
        ASSERT_NE(e, nullptr) << name;
        ExpectNear(e->Layout(), want, name);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Trees, FlexLayoutTable, ::testing::ValuesIn(Cases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// Text sizes with the fixed advances: 0.5 em a character, 1 em a line.
TEST_F(PanelTest, LabelsTakeTheirTextsSizeAndWrapAtWords) {
    Element& box = Box(panel.Root(), "box", 0, 0, 600, 400);
    auto& free = box.Add(Make<Label>("abcd"));
    // Out of the flow the label is not stretched to 600 and shows its text's own size: 4
    // characters of 10 make 40, by one line of 20.
    free.Style().Position = Position::Absolute;
    free.Style().FontSize = 20;
    auto& wrapped = box.Add(Make<Label>("aaaa bbbb cccc"));
    wrapped.Style().Width = 100;
    wrapped.Style().FontSize = 20;
    wrapped.Style().WhiteSpace = WhiteSpace::Normal;
    auto& capped = box.Add(Make<Label>("aaaa bbbb cccc"));
    // With a maximum instead of a width, the label wraps at 100 but then shrinks to its longest
    // line, 90.
    capped.Style().Position = Position::Absolute;
    capped.Style().MaxWidth = 100;
    capped.Style().FontSize = 20;
    capped.Style().WhiteSpace = WhiteSpace::Normal;
    // The row has no height of its own and takes the 40 of its label, whose three characters at
    // size 40 are 3 * 20 = 60 wide.
    auto& inRow = box.Add(Make<Element>());
    inRow.Style().Direction = FlexDirection::Row;
    auto& word = inRow.Add(Make<Label>("xyz"));
    word.Style().FontSize = 40;
    Frame();
    ExpectNear(free.Layout(), {0, 0, 40, 20}, "free");
    // "aaaa bbbb" is 90 wide; " cccc" would make it 140.
    ExpectNear(wrapped.Layout(), {0, 0, 100, 40}, "wrapped");
    EXPECT_EQ(wrapped.LastBlock().Lines.size(), 2u);
    ExpectNear(capped.Layout(), {0, 0, 90, 40}, "capped by its maximum width");
    ExpectNear(word.Layout(), {0, 0, 60, 40}, "row child");
    EXPECT_EQ(inRow.Layout().h, 40);

    // A label with children of its own is as large as the larger of its text and its children.
    auto& tab = box.Add(Make<Button>("Battle"));
    tab.Style().Position = Position::Absolute;
    // Clearing padding and border leaves only text and icon to count. Six characters of 10 make
    // 60, wider than the icon's 30; the icon's 90 beats the text's 20.
    tab.Style().SetPadding(0);
    tab.Style().SetBorderWidth(0);
    tab.Style().FontSize = 20;
    auto& icon = tab.Add(Make());
    icon.Style().Width = 30;
    icon.Style().Height = 90;
    Frame();
    ExpectNear(tab.Layout(), {0, 0, 60, 90}, "text as wide, icon as high");
}

// Watches the panel's pass counter across frames. Changes that only alter drawing must leave it
// alone; changes that can move or resize a box must raise it by exactly one, and the frame after
// that must add nothing.
TEST_F(PanelTest, LayoutRunsOnlyAfterAChangeThatAffectsIt) {
    Element& box = Box(panel.Root(), "box", 0, 0, 600, 400);
    auto& label = box.Add(Make<Label>("hi"));
    label.Style().Position = Position::Absolute; // as wide as its text
    Frame();
    int passes = panel.LayoutPasses();
    Frame();
    EXPECT_EQ(panel.LayoutPasses(), passes) << "nothing changed";

    const std::pair<const char*, std::function<void()>> neutral[] = {
        {"translate", [&] { box.Style().TranslateX = 30; }},
        {"rotate", [&] { box.Style().Rotate = 10; }},
        {"scale", [&] { box.Style().SetScale(2); }},
        {"opacity", [&] { box.Style().Opacity = 0.5f; }},
        {"colour",
         [&] {
             box.Style().BackgroundColor = {1, 0, 0, 1};
         }},
        {"same text", [&] { label.SetText("hi"); }},
    };
    // The changes pile up on one tree and none is undone, so a failure names the first change that
    // cost a pass.
    for (auto& [what, change] : neutral) {
        change();
        Frame();
        EXPECT_EQ(panel.LayoutPasses(), passes) << what;
    }
    // The order of the rows matters: "removed child" takes out index 0, which is the label, so the
    // rows that use the label have to run before it.
    const std::pair<const char*, std::function<void()>> affecting[] = {
        {"width", [&] { box.Style().Width = 500; }}, {"padding", [&] { box.Style().Padding.Left = 3; }},
        {"text", [&] { label.SetText("hello"); }},   {"font size", [&] { label.Style().FontSize = 50; }},
        {"hidden", [&] { label.SetHidden(true); }},  {"new child", [&] { box.Add(Make()); }},
        {"removed child", [&] { box.RemoveAt(0); }}, {"screen", [&] { panel.SetScreen(540, 1200); }},
    };
    // Read before the loop so that the "text" row can tell that the longer text was really
    // measured; the font size changes only after that row.
    float labelWidth = label.Layout().w;
    for (auto& [what, change] : affecting) {
        change();
        Frame();
        if (std::string(what) == "text") {
            EXPECT_GT(label.Layout().w, labelWidth) << "measured anew";
        }
        EXPECT_EQ(panel.LayoutPasses(), passes + 1) << what;
        // Each row starts from the count its predecessor left, so it is charged for its own pass
        // only.
        passes = panel.LayoutPasses();
        Frame();
        EXPECT_EQ(panel.LayoutPasses(), passes) << what << " once only";
    }
}

TEST_F(PanelTest, GeometryChangedReportsTheOldAndNewBox) {
    Element& box = Box(panel.Root(), "box", 0, 0, 600, 400);
    std::vector<std::pair<Rect, Rect>> seen;
    // Registered before the first frame, so the first layout is reported as well and counts as the
    // first entry.
    box.OnGeometryChanged([&](const Rect& a, const Rect& b) { seen.emplace_back(a, b); });
    Frame();
    ASSERT_EQ(seen.size(), 1u);
    ExpectNear(seen[0].second, {0, 0, 600, 400}, "first layout");
    box.Style().TranslateY = 40; // a transform is no geometry change
    Frame();
    EXPECT_EQ(seen.size(), 1u);
    box.Style().Width = 300;
    Frame();
    ASSERT_EQ(seen.size(), 2u);
    ExpectNear(seen[1].first, {0, 0, 600, 400}, "before");
    ExpectNear(seen[1].second, {0, 0, 300, 400}, "after");
}

TEST_F(PanelTest, TheRootSpansThePageAtTheScreensAspect) {
    // The page is 1080 units wide whatever the screen, and its height follows the aspect: 540 /
    // 1080 = 0.5, and 1170 / 0.5 = 2340.
    panel.SetScreen(540, 1170); // half the panel's width: 0.5 pixels a unit
    Frame();
    EXPECT_FLOAT_EQ(panel.Scale(), 0.5f);
    ExpectNear(panel.Root().Layout(), {0, 0, 1080, 2340}, "root");
    // Screen points have their origin at the bottom left.
    Vec2 p = panel.ScreenToPanel({270, 1170});
    // 270 pixels over 0.5 are 540 units; pixel height 1170 is the top edge of the screen, which is
    // y 0 on the panel.
    EXPECT_FLOAT_EQ(p.x, 540);
    EXPECT_FLOAT_EQ(p.y, 0);
    // The way back: the page's bottom-right corner is the screen's right edge at pixel height 0.
    Vec2 s = panel.PanelToScreen({1080, 2340});
    EXPECT_FLOAT_EQ(s.x, 540);
    EXPECT_FLOAT_EQ(s.y, 0);
}

TEST_F(PanelTest, BoxesOnThePanelWithAndWithoutTheirOwnTransform) {
    Element& parent = Box(panel.Root(), "parent", 100, 200, 400, 400);
    parent.Style().TranslateX = 10;
    Element& e = Box(parent, "e", 50, 50, 100, 60);
    // Percentages here refer to the element's own size, so the shift is -50 across and -30 down
    // for a box of 100 by 60.
    e.Style().TranslateX = Pct(-50);
    e.Style().TranslateY = Pct(-50);
    Frame();
    ExpectNear(e.Layout(), {50, 50, 100, 60}, "laid out");
    // The parent's translation still counts: 100 + 10 + 50 = 160 and 200 + 50 = 250. Only the
    // element's own shift of (-50, -30) is left out, which the next check adds.
    ExpectNear(e.PanelBox(false), {160, 250, 100, 60}, "without its own translation");
    ExpectNear(e.PanelBox(), {110, 220, 100, 60}, "with it");
    Vec2 local = e.ToLocal({110, 220});
    EXPECT_NEAR(local.x, 0, 1e-4);
    EXPECT_NEAR(local.y, 0, 1e-4);

    // A quarter turn about the centre: the box stands upright, its corner maps back.
    e.Style().TranslateX = 0;
    e.Style().TranslateY = 0;
    // No frame follows, as the transform is read from the style when asked. The centre stays at
    // (210, 280), so the upright 60 by 100 box starts at (180, 230).
    e.Style().Rotate = 90;
    Rect r = e.PanelBox();
    ExpectNear(r, {180, 230, 60, 100}, "turned");
    Vec2 corner = e.ToPanel({0, 0}); // the top-left corner turns clockwise to the top right
    EXPECT_NEAR(corner.x, 240, 1e-3);
    EXPECT_NEAR(corner.y, 230, 1e-3);
    EXPECT_NEAR(e.ToLocal(corner).x, 0, 1e-3);
    EXPECT_TRUE(e.Attached());
    ElementPtr keep = e.shared_from_this(); // the parent held the only reference
    e.RemoveFromParent();
    EXPECT_FALSE(keep->Attached());
}

TEST_F(PanelTest, TreeEditing) {
    Element& box = Box(panel.Root(), "box", 0, 0, 600, 400);
    // The test keeps its own pointers, so the elements outlive their removal and can still be
    // asked for their parent.
    auto a = Make(), b = Make(), c = Make();
    a->Name = "a", b->Name = "b", c->Name = "c";
    box.Add(a);
    box.Add(c);
    box.Insert(1, b);
    auto names = [&] {
        std::string s;
        for (auto& ch : box.Children()) s += ch->Name;
        return s;
    };
    EXPECT_EQ(names(), "abc");
    box.Insert(0, c); // moves it
    EXPECT_EQ(names(), "cab");
    // In "cab" index 2 is b, so c lands in front of b. Counting after c has left, "ab", would have
    // put it at the end.
    box.Insert(2, c); // before what stood at 2 once it left
    EXPECT_EQ(names(), "acb");
    box.Remove(*a);
    EXPECT_EQ(names(), "cb");
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(box.IndexOf(*b), 1);
    // Adding an element that is loose puts it one level deeper here, and the search from the box
    // still has to reach it.
    c->Add(a);
    EXPECT_EQ(box.Find("a"), a.get());
    box.Add(Make()); // a child cannot take its own ancestor
    // The box holds c, which holds a, so this would close a loop. The call is refused and the box
    // stays under the root.
    a->Add(box.shared_from_this());
    EXPECT_EQ(box.Parent(), &panel.Root());
    // Clearing cuts off whole subtrees: a hangs below c, not directly in the box, and still loses
    // its link to the panel.
    box.Clear();
    EXPECT_EQ(box.ChildCount(), 0u);
    EXPECT_FALSE(a->Attached());
}

} // namespace
} // namespace Quildor::Engine::Ui
