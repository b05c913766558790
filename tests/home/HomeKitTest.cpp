/*
 * Checks the building blocks that the home screens share: sheets, the menu's plate, signs, tags,
 * full pages and the pool of motes. Elements are built through HomeTestAccess, then laid out, and
 * then pressed or measured. Layout has to come first, since boxes and hit tests depend on it.
 * Where a block looks different with pictures, the test runs once with the fixture art and once
 * without. Presses go through the panel at real positions, so they also show which element lies on
 * top.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"

namespace Quildor::Testing {
namespace {

using Access = HomeTestAccess;
using Engine::Vec2;
using Engine::Ui::Element;
using ::testing::ElementsAre;

HomeRig::Options WithArt(bool art) {
    HomeRig::Options o;
    o.Art = art;
    return o;
}

// Uses the box in panel coordinates, which is what PressAt and TapAt expect, so call it after a
// layout.
Vec2 Middle(const Element& e) {
    const Engine::Rect r = e.PanelBox();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// The sheets' titles that are displayed now.
std::vector<std::string> SheetTitles(HomeRig& rig) {
    std::vector<std::string> out;
    Element& popup = Access::Popup(rig.Home());
    // A hidden popup displays nothing, whatever children it may still hold.
    if (popup.Hidden()) return out;
    for (const auto& child : popup.Children()) {
        if (child->Name != "sheet") continue;
        Element* tag = child->Find("sheet-tag");
        // Using at(0) makes a tag without text throw instead of reading past the end.
        out.push_back(rig.Texts(*tag).at(0));
    }
    return out;
}

TEST(HomeKit, ASecondSheetReplacesTheFirstAndNotNowOrTheVeilHidesIt) {
    HomeRig rig;
    Access::Sheet(rig.Home(), "First");
    Access::Sheet(rig.Home(), "Second");
    rig.Layout();
    EXPECT_THAT(SheetTitles(rig), ElementsAre("Second"));

    ASSERT_TRUE(rig.Tap(*rig.Find("sheet-close")));
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());

    Access::Sheet(rig.Home(), "Third");
    rig.Layout();
    // A press on the sheet's own paper keeps it; one on the veil beside it closes it.
    rig.PressAt(Middle(*rig.Find("sheet-tag")));
    EXPECT_THAT(SheetTitles(rig), ElementsAre("Third"));
    // This point lies beside the sheet, on the veil that covers the rest of the screen.
    rig.PressAt({20, 300});
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());
}

TEST(HomeKit, TheSheetsActionIsTheCallersAndTheSheetStaysUntilItCloses) {
    HomeRig rig;
    int acted = 0;
    Access::Sheet(
        rig.Home(), "Offer", [&] { ++acted; }, "A note under the button");
    rig.Layout();
    EXPECT_NE(rig.Label("A note under the button"), nullptr);
    // The button runs the caller's function and nothing more. An action that should also close the
    // sheet has to hide the popup itself, as the second check on the titles shows.
    ASSERT_TRUE(rig.Tap(*rig.Find("sheet-action")));
    EXPECT_EQ(acted, 1);
    EXPECT_THAT(SheetTitles(rig), ElementsAre("Offer"));
}

TEST(HomeKit, APressOnTheMenusPlateKeepsItAndOneOnTheVeilClosesIt) {
    HomeRig rig;
    ASSERT_TRUE(rig.Tap(*rig.Find("menu-button")));
    Element* menu = rig.Find("menu");
    ASSERT_NE(menu, nullptr);
    const Engine::Rect plate = menu->PanelBox();
    // Near the left edge at half height the press meets the plate itself; the later one, 40 below
    // its bottom edge, meets the veil.
    rig.PressAt({plate.x + 10, plate.y + plate.h / 2});
    EXPECT_NE(rig.Find("menu"), nullptr);
    rig.PressAt({plate.x + plate.w / 2, plate.y + plate.h + 40});
    EXPECT_EQ(rig.Find("menu"), nullptr);
}

TEST(HomeKit, ASignWithoutAnActionLetsPressesThroughAndOneWithItTakesThem) {
    HomeRig rig;
    auto& stage = Access::Content(rig.Home());
    auto behind = Engine::Ui::Make<Engine::Ui::Button>("behind");
    int pressedBehind = 0, pressedSign = 0;
    // The button spans 0 to 1000 across and 300 to 600 down and is added first, so both signs lie
    // over it. The silent sign lets its tap fall through to the button. The active one keeps its
    // tap, so the button's count stays at 1.
    behind->OnClick([&] { ++pressedBehind; });
    behind->Style().Position = Engine::Ui::Position::Absolute;
    behind->Style().Left = 0;
    behind->Style().Top = 300;
    behind->Style().Width = 1000;
    behind->Style().Height = 300;
    stage.Add(behind);
    const auto silent = Access::Sign(rig.Home(), stage, "Just a sign", 200, 320, 250, {});
    const auto active = Access::Sign(rig.Home(), stage, "Press me", 700, 320, 250, [&] { ++pressedSign; });
    rig.Layout();
    rig.TapAt(Middle(*silent));
    rig.TapAt(Middle(*active));
    EXPECT_EQ(pressedBehind, 1);
    EXPECT_EQ(pressedSign, 1);
}

TEST(HomeKit, SignsAndTagsTakeTheirPicturesShapeOrTheirPlainOne) {
    for (bool art : {false, true}) {
        SCOPED_TRACE(art ? "with art" : "without art");
        HomeRig rig(WithArt(art));
        Element& stall = Access::BuildStall(rig.Home(), "Stall");
        const auto sign = Access::Sign(rig.Home(), stall, "Sign", 540, 1366, 236, {});
        Access::LabelPtr top, bottom;
        const auto tag = Access::Tag(rig.Home(), stall, 300, 900, 240, 2, top, bottom);
        rig.Layout();
        // The fixture sign is 256 by 160 and the tag 240 by 200.
        EXPECT_FLOAT_EQ(sign->Layout().h, art ? 147.5f : 118);
        const float h = art ? 200 : 0.6f * 240;
        EXPECT_FLOAT_EQ(tag->Layout().w, 240);
        EXPECT_FLOAT_EQ(tag->Layout().h, h);
        // The given x is the tag's middle: 300 - 240 / 2 = 180.
        EXPECT_FLOAT_EQ(tag->Layout().x, 180);
        // With its picture it hangs from the string above its hole; without, from its middle.
        EXPECT_FLOAT_EQ(tag->Layout().y, art ? 900 - 0.68f * h : 900 - h / 2);
        EXPECT_EQ(tag->Style().BorderRadius.TopLeft, art ? 0 : 10);
    }
}

TEST(HomeKit, AFullPageTakesTheWidthAndItsTitleStripsArrowLeadsBackToBattle) {
    for (bool art : {false, true}) {
        SCOPED_TRACE(art ? "with art" : "without art");
        HomeRig rig(WithArt(art));
        // A tab that draws nothing of its own holds the page.
        Access::ShowTab(rig.Home(), 7);
        const auto page = Access::Page(rig.Home());
        Access::TitleStrip(rig.Home(), *page, "Title", "What the page holds");
        // A selection is made here so that the way back can be seen to clear it.
        Access::Select(rig.Home(), "oni");
        rig.Layout();
        const Engine::Ui::ScrollView& content = Access::Content(rig.Home());
        EXPECT_EQ(content.Style().Padding.Left.Value, 0);
        EXPECT_EQ(content.Style().Padding.Right.Value, 0);
        EXPECT_EQ(content.Style().Padding.Top.Value, 8);
        EXPECT_EQ(content.VerticalScroller, Engine::Ui::ScrollerVisibility::Hidden);
        EXPECT_FLOAT_EQ(page->Layout().w, Arena::Home::PageW);
        Element* strip = rig.Find("title-strip");
        ASSERT_NE(strip, nullptr);
        EXPECT_FLOAT_EQ(strip->Layout().w, 1040);
        EXPECT_FLOAT_EQ(strip->Layout().h, 168);
        EXPECT_THAT(rig.Texts(*strip), ElementsAre("Title", "What the page holds", "‹"));
        if (!art) {
            EXPECT_EQ(strip->Style().BackgroundColor, Arena::Home::Cloth);
        }

        // The pages and the battle tab share one scroll view, so leaving a page has to put back
        // the padding and the scroller that the page changed. Otherwise the battle tab would be
        // drawn edge to edge.
        ASSERT_TRUE(rig.Tap(*rig.Find("back")));
        EXPECT_EQ(Access::Tab(rig.Home()), 0);
        EXPECT_EQ(Access::Selected(rig.Home()), std::nullopt);
        EXPECT_EQ(rig.Find("title-strip"), nullptr);
        EXPECT_NE(rig.Find("festival-signs"), nullptr);
        EXPECT_EQ(content.Style().Padding.Left.Value, 30);
        EXPECT_EQ(content.Style().Padding.Top.Value, 20);
        EXPECT_EQ(content.VerticalScroller, Engine::Ui::ScrollerVisibility::Auto);
    }
}

TEST(HomeKit, AFullPoolOfLiveMotesDropsASpawnAndReusesTheFirstFreeOneInOrder) {
    HomeRig rig;
    Element& stall = Access::BuildStall(rig.Home(), "Stall");
    std::vector<Access::Mote> list;
    // Each mote gets its own life, 1 to 48 s, so max tells later which spawn a slot holds.
    for (int i = 0; i < 48; ++i) Access::SpawnMote(rig.Home(), &stall, list, 1 + static_cast<float>(i));
    ASSERT_EQ(list.size(), 48u);
    const std::size_t children = stall.ChildCount();

    Access::SpawnMote(rig.Home(), &stall, list, 100);
    EXPECT_EQ(list.size(), 48u);
    EXPECT_EQ(stall.ChildCount(), children);
    // Unchanged lives show that the extra spawn was dropped and did not overwrite a mote still in
    // flight.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_FLOAT_EQ(list[i].max, 1 + static_cast<float>(i));

    // After 2.5 s the motes of life 1 and 2 are over and hidden; the next spawn takes the first.
    Access::UpdateMotes(list, 2.5f);
    EXPECT_TRUE(list[0].el->Hidden());
    EXPECT_TRUE(list[1].el->Hidden());
    // This mote had a life of 3 s, so 0.5 s are left and its slot is not free.
    EXPECT_FALSE(list[2].el->Hidden());
    Access::SpawnMote(rig.Home(), &stall, list, 7);
    // The slot is reused along with its element, so the child count stays the same. The element is
    // shown again at opacity 0 and gets its real opacity from the next update, which avoids a
    // flash at the old place.
    EXPECT_FLOAT_EQ(list[0].max, 7);
    EXPECT_FALSE(list[0].el->Hidden());
    EXPECT_EQ(list[0].el->Style().Opacity, 0);
    EXPECT_FLOAT_EQ(list[0].el->Style().Width.Value, 12);
    // The second free slot is left for a later spawn.
    EXPECT_LE(list[1].life, 0);
    EXPECT_EQ(stall.ChildCount(), children);

    // Without a layer nothing is spawned.
    std::vector<Access::Mote> none;
    Access::SpawnMote(rig.Home(), nullptr, none, 1);
    EXPECT_TRUE(none.empty());
}

TEST(HomeKit, AMoteIsDrawnWhereItsCentreIsAndFadesAsItsKindDoes) {
    HomeRig rig;
    Element& stall = Access::BuildStall(rig.Home(), "Stall");
    std::vector<Access::Mote> list;
    Access::SpawnMote(rig.Home(), &stall, list, 1, 1400);
    Access::UpdateMotes(list, 0.5f);
    const Access::Mote& m = list[0];
    // Gravity above 0 makes it a spark: at half its life the opacity is 1 - 0.5 * 0.5 = 0.75.
    EXPECT_NEAR(m.el->Style().Opacity, 0.75f, 1e-5f);
    // The mote's position is its centre and it is 12 wide, so the element is moved to 6 less on
    // both axes.
    EXPECT_FLOAT_EQ(m.el->Style().TranslateX.Value, m.pos.x - 6);
    EXPECT_FLOAT_EQ(m.el->Style().TranslateY.Value, m.pos.y - 6);
}

} // namespace
} // namespace Quildor::Testing
