#pragma once
#include <cmath>
#include <cstdint>

namespace Quildor::Engine::Ui {

enum class LengthUnit : std::uint8_t { Auto, Units, Percent };

// A length of an inline style: panel units, a per cent of a reference (the parent's box for sizes,
// insets and margins; the element's own box for translations and the transform origin), or auto.
// A plain number converts to units, so `style.Width = 244` reads as it should.
struct Length {
    float Value = 0;
    LengthUnit Unit = LengthUnit::Auto;

    constexpr Length() = default;
    constexpr Length(float units) : Value(units), Unit(LengthUnit::Units) {}

    static constexpr Length Auto() { return {}; }
    static constexpr Length Units(float u) { return Length(u); }
    static constexpr Length Percent(float p) {
        Length l;
        l.Value = p;
        l.Unit = LengthUnit::Percent;
        return l;
    }

    constexpr bool IsAuto() const { return Unit == LengthUnit::Auto; }
    constexpr bool operator==(const Length&) const = default;

    // The length in units against a reference: NaN for auto, and for a per cent of a reference
    // that is not known (NaN).
    float Resolve(float reference) const {
        switch (Unit) {
            case LengthUnit::Units:
                return Value;
            case LengthUnit::Percent:
                return Value * reference / 100.0f;
            case LengthUnit::Auto:
                break;
        }
        return std::nanf("");
    }
};

// A per cent length: `style.Left = Pct(25)`.
constexpr Length Pct(float p) {
    return Length::Percent(p);
}

} // namespace Quildor::Engine::Ui
