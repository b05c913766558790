#pragma once
#include <string>

#include "engine/ui/Element.h"
#include "engine/ui/TextLayout.h"

namespace Quildor::Engine::Ui {

// An element that shows a text in its style's font, size, colour and anchor, wrapping at spaces
// when its white space is Normal; "<u>" and "</u>" underline what they enclose. Its content size
// is the text's, so an element of automatic size fits it.
class Label : public Element {
public:
    explicit Label(std::string text = {});

    const std::string& Text() const { return text; }
    void SetText(std::string text);
    // Whether "<u>" tags are read (on by default).
    void SetRichText(bool on);

    // The text as laid out for drawing at the last draw or measure (for tests and tools).
    const TextBlock& LastBlock() const { return block; }

protected:
    bool HasOwnContent() const override { return true; }
    Vec2 MeasureContent(ITextMeasurer& measurer, float maxWidth) override;
    void DrawContent(DrawContext& ctx) override;
    // The block for a wrap width (0: none), cached while nothing it depends on changes.
    const TextBlock& BlockFor(ITextMeasurer& measurer, const TextStyle& style, float wrap);

private:
    std::string text;
    bool rich = true;
    TextBlock block;
    struct Key {
        const ITextMeasurer* measurer = nullptr;
        FontSpec font;
        float spacing = 0, wrap = -1;
        std::uint64_t version = 0;
        bool operator==(const Key&) const = default;
    } key;
    std::uint64_t version = 1;
};

// A label that runs its click handlers when clicked while enabled. Plain by default: a dark
// rounded box with its caption centred.
class Button : public Label {
public:
    explicit Button(std::string text = {}, std::function<void()> onClick = {});
};

} // namespace Quildor::Engine::Ui
