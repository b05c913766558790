#pragma once
#include "engine/ui/Font.h"

namespace Quildor::Engine::Ui {

// Which face and size a run of text is measured and drawn in. A null font is the stock font.
struct FontSpec {
    FontPtr Font;
    bool Bold = false;
    float Size = 32; // panel units
    bool operator==(const FontSpec& o) const { return Font == o.Font && Bold == o.Bold && Size == o.Size; }
};

// Vertical measures of a face at a size, in panel units: the ascender above the baseline, the
// descender below it (negative), the distance between baselines, and where the underline runs
// (its top, below the baseline) and how thick it is.
struct FontMetrics {
    float Ascender = 0;
    float Descender = 0;
    float LineHeight = 0;
    float UnderlineOffset = 0;
    float UnderlineThickness = 0;
};

// Measures text for layout in panel units, unhinted, so that a layout does not depend on the size
// of the window. The toolkit's own measurer is FreeType's (FreeTypeText); tests of layout hand
// the panel a fake one with fixed advances.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    virtual FontMetrics Metrics(const FontSpec& font) = 0;
    // The advance of one character, and the kerning to add between two neighbours.
    virtual float Advance(const FontSpec& font, char32_t c) = 0;
    virtual float Kerning(const FontSpec& font, char32_t left, char32_t right) = 0;
};

} // namespace Quildor::Engine::Ui
