/*
 * Drives a text field through its panel with pointer, key and text events, then checks value,
 * caret and focus. Events go to the panel and not straight to the field, so a press has to win the
 * focus before typed text can arrive. The fixture's host callbacks supply the clipboard text and
 * log each keyboard switch, and a counter tallies focus losses.
 */
#include "engine/ui/TextField.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixtures.h"

namespace Quildor::Engine::Ui {
namespace {

struct FieldFixture : Testing::PanelTest {
    std::shared_ptr<TextField> kept = Make<TextField>("ws://a"); // outlives its removal
    TextField* field = kept.get();
    Element* other = nullptr;
    std::string clipboard = "paste\nme";
    std::vector<bool> keyboard;
    int focusOuts = 0;
    void SetUp() override {
        panel.SetHost({[this] { return clipboard; }, [this](bool on) { keyboard.push_back(on); }});
        panel.Root().Add(kept);
        field->Style().Position = Position::Absolute;
        field->Style().Left = 100;
        field->Style().Top = 100;
        field->Style().Width = 800;
        field->Style().FontSize = 34;
        field->OnFocusOut([this] { ++focusOuts; });
        other = &Box(panel.Root(), "other", 100, 600, 200, 200);
        // Lays out the field and the box before a test presses on them or reads their sizes.
        Frame();
    }
    void Press(Vec2 p) {
        panel.SendPointer(PointerEventType::Down, p);
        panel.SendPointer(PointerEventType::Up, p);
    }
};

TEST_F(FieldFixture, TheInputBoxIsItsOwnElementAndInheritsTheFieldsText) {
    TextInput& input = field->Input();
    EXPECT_EQ(input.Name, "input");
    EXPECT_EQ(input.Parent(), field);
    // The fixture sets a size only on the field, so the 34 has come down from it.
    EXPECT_EQ(input.ResolvedText().FontSize, 34);
    input.Style().TextColor = Color{1, 1, 1, 1};
    EXPECT_EQ(input.ResolvedText().Color, Color(1, 1, 1, 1));
    // One line of the fixed advances, plus the box's padding and border.
    EXPECT_EQ(field->Layout().h, 34 + 2 * (6 + 2));
    EXPECT_EQ(input.Layout().w, 800);
}

TEST_F(FieldFixture, TypingEditingAndPastingAtTheCaret) {
    Press({200, 120});
    ASSERT_TRUE(field->HasFocus());
    EXPECT_EQ(keyboard, std::vector<bool>{true});
    struct Step {
        std::function<void()> act;
        const char* value;
        size_t caret;
    };
    const Step steps[] = {
        {[&] { panel.SendText(":80"); }, "ws://a:80", 9},
        {[&] { panel.SendKey(Key::Backspace); }, "ws://a:8", 8},
        {[&] { panel.SendKey(Key::Home); }, "ws://a:8", 0},
        {[&] { panel.SendKey(Key::Backspace); }, "ws://a:8", 0},
        {[&] { panel.SendKey(Key::Right); }, "ws://a:8", 1},
        {[&] { panel.SendKey(Key::Delete); }, "w://a:8", 1},
        {[&] { panel.SendText("s"); }, "ws://a:8", 2},
        {[&] { panel.SendKey(Key::End); }, "ws://a:8", 8},
        {[&] { panel.SendKey(Key::Right); }, "ws://a:8", 8},
        {[&] { panel.SendKey(Key::Left); }, "ws://a:8", 7},
        {[&] { panel.SendText("\xC3\xA9\n\t"); },
         "ws://a:\xC3\xA9"
         "8",
         8},
        {[&] { panel.SendKey(Key::Paste); }, "ws://a:\xC3\xA9paste me8", 16},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(field->Value(), s.value);
        EXPECT_EQ(field->Input().Caret(), s.caret) << s.value;
    }
    Frame();
    EXPECT_GT(field->Input().Layout().w, 0);
}

TEST_F(FieldFixture, TheFocusGoesOutOnAPressElsewhereOrReturnAndTypingThenGoesNowhere) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"a press elsewhere",
         [&] {
             Press({150, 650});
         }},
        {"a press on nothing",
         [&] {
             // Inside the 1080 by 1920 page, but clear of both the field and the other box.
             Press({1000, 1800});
         }},
        {"return", [&] { panel.SendKey(Key::Return); }},
        {"the field removed",
         [&] {
             // The fixture's own pointer keeps the field alive, so its focus and value can still
             // be read below.
             field->RemoveFromParent();
             Frame();
         }},
    };
    for (auto& [how, act] : ways) {
        if (!field->Attached()) panel.Root().Add(kept);
        Frame();
        Press({200, 120});
        ASSERT_TRUE(field->HasFocus()) << how;
        // Losses add up over the rounds, so each way is held to exactly one more.
        int before = focusOuts;
        act();
        EXPECT_FALSE(field->HasFocus()) << how;
        EXPECT_EQ(focusOuts, before + 1) << how;
        EXPECT_FALSE(keyboard.back()) << how;
        std::string value = field->Value();
        panel.SendText("x");
        EXPECT_EQ(field->Value(), value) << how;
    }
    // A press on the field beside its input box gives the box the focus too.
    panel.Root().Add(kept);
    // Moves the input box's left edge from 100 to 160, so a press at x 130 hits the field but
    // misses the box.
    field->Style().Padding.Left = 60;
    Frame();
    Press({130, 120});
    EXPECT_TRUE(field->HasFocus());
    // Pressing the focused field again is no focus change.
    Press({200, 120});
    int before = focusOuts;
    Press({300, 120});
    EXPECT_EQ(focusOuts, before);
}

} // namespace
} // namespace Quildor::Engine::Ui
