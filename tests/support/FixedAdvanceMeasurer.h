#pragma once
#include "engine/ui/TextMeasurer.h"

namespace Quildor::Testing {

// Text of fixed advances for tests of UI layout, so that boxes come out in round numbers: every
// character is half the font size wide, a line is the font size high (0.8 of it above the
// baseline), no kerning. Hand it to a panel: Panel{{std::make_shared<FixedAdvanceMeasurer>()}}.
class FixedAdvanceMeasurer : public Engine::Ui::ITextMeasurer {
public:
    Engine::Ui::FontMetrics Metrics(const Engine::Ui::FontSpec& f) override {
        return {0.8f * f.Size, -0.2f * f.Size, f.Size, 0.1f * f.Size, 0.05f * f.Size};
    }
    float Advance(const Engine::Ui::FontSpec& f, char32_t) override { return 0.5f * f.Size; }
    float Kerning(const Engine::Ui::FontSpec&, char32_t, char32_t) override { return 0; }
};

} // namespace Quildor::Testing
