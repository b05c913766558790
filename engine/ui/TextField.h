#pragma once
#include <functional>
#include <string>

#include "engine/ui/Element.h"
#include "engine/ui/TextLayout.h"

namespace Quildor::Engine::Ui {

// The input box of a text field: one line of text with a caret, scrolled sideways to keep the
// caret in view. A press gives it the focus; while focused it takes typing, backspace, delete,
// the arrows, home and end, paste (the host's clipboard, line breaks turned into spaces) and
// return (which gives the focus up).
class TextInput : public Element {
public:
    TextInput();
    const std::string& Value() const { return value; }
    void SetValue(std::string v);
    // The caret's place in characters.
    size_t Caret() const { return caret; }
    void SetCaret(size_t c);
    std::function<void(const std::string&)> Changed;

protected:
    bool HasOwnContent() const override { return true; }
    Vec2 MeasureContent(ITextMeasurer& measurer, float maxWidth) override;
    void DrawContent(DrawContext& ctx) override;
    bool Focusable() const override { return true; }
    void TextTyped(std::string_view text) override;
    void KeyPressed(Key key) override;

private:
    void Edit(std::u32string next, size_t caretAt);
    std::string value;
    std::u32string chars;
    size_t caret = 0;
    float scrollX = 0;
    double lastEdit = 0;
};

// A one-line text field: a row holding its input box (`Input()`, named "input"), which grows to
// fill it. Styles for the box (background, border, text colour, padding) go on the input box; the
// field's own font size and text colour are inherited by it.
class TextField : public Element {
public:
    explicit TextField(std::string value = {});

    TextInput& Input() { return *input; }
    const std::string& Value() const { return input->Value(); }
    void SetValue(std::string v) { input->SetValue(std::move(v)); }
    // After the input box lost the focus.
    void OnFocusOut(std::function<void()> handler) { input->OnFocusOut(std::move(handler)); }
    bool HasFocus() const { return input->HasFocus(); }

protected:
    Element* FocusTarget() override { return input.get(); }

private:
    std::shared_ptr<TextInput> input;
};

} // namespace Quildor::Engine::Ui
