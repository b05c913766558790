#pragma once
#include <cstdint>
#include <optional>

#include "engine/gfx/Color.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Vec2.h"
#include "engine/ui/Font.h"
#include "engine/ui/Length.h"

namespace Quildor::Engine::Ui {

enum class Display : std::uint8_t { Flex, None };
enum class Position : std::uint8_t { Relative, Absolute };
enum class FlexDirection : std::uint8_t { Column, Row };
enum class Wrap : std::uint8_t { NoWrap, Wrap };
enum class Justify : std::uint8_t { Start, Center, End, SpaceBetween, SpaceAround };
enum class Align : std::uint8_t { Stretch, Start, Center, End };
enum class Overflow : std::uint8_t { Visible, Hidden };
enum class ImageScale : std::uint8_t { Stretch, Cover, Contain };
enum class ImageAlign : std::uint8_t { Center, Top };
enum class FontStyle : std::uint8_t { Normal, Bold };
enum class WhiteSpace : std::uint8_t { NoWrap, Normal };
enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Four lengths, one per side (insets, margins, padding).
struct Edges {
    Length Left{0}, Top{0}, Right{0}, Bottom{0};
    void All(Length l) { Left = Top = Right = Bottom = l; }
    constexpr bool operator==(const Edges&) const = default;
};

struct SideWidths {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    void All(float w) { Left = Top = Right = Bottom = w; }
    constexpr bool operator==(const SideWidths&) const = default;
};

struct SideColors {
    Color Left, Top, Right, Bottom;
    void All(Color c) { Left = Top = Right = Bottom = c; }
};

struct Corners {
    float TopLeft = 0, TopRight = 0, BottomRight = 0, BottomLeft = 0;
    void All(float r) { TopLeft = TopRight = BottomRight = BottomLeft = r; }
    bool Any() const { return TopLeft > 0 || TopRight > 0 || BottomRight > 0 || BottomLeft > 0; }
};

// A background picture: a sprite (its texel rectangle and nine-slice borders) or a whole texture
// (a code-made one, or a video's, which engine/video updates in place). The sprite wins when both
// are set.
struct Image {
    SpritePtr Sprite;
    TexturePtr Texture;
    static Image Of(SpritePtr s) { return {std::move(s), nullptr}; }
    static Image Of(TexturePtr t) { return {nullptr, std::move(t)}; }
    bool Empty() const { return !Sprite && !Texture; }
    const TexturePtr& GetTexture() const { return Sprite ? Sprite->GetTexture() : Texture; }
};

struct TextShadow {
    Vec2 Offset;
    float Blur = 0;
    Engine::Color Color = Engine::Color::Clear();
};

// The inline style of an element: everything is set from code. Lengths are panel units unless a
// per cent is given. The text properties are inherited: unset, they take the parent's value, and
// at the root the defaults (DefaultFontSize, white, normal, upper left, no wrap, no outline, no
// shadow, the stock font).
struct Style {
    static constexpr float DefaultFontSize = 32;

    // Layout
    Ui::Display Display = Ui::Display::Flex; // None: not laid out, drawn or picked
    Ui::Position Position = Ui::Position::Relative;
    Length Left, Top, Right, Bottom; // insets; for an element in the flow they offset it
    Length Width, Height, MinWidth, MinHeight, MaxWidth, MaxHeight;
    Edges Margin, Padding;
    FlexDirection Direction = FlexDirection::Column;
    Ui::Wrap Wrap = Ui::Wrap::NoWrap;
    float Grow = 0;
    float Shrink = 1;
    Justify JustifyContent = Justify::Start;
    Align AlignItems = Align::Stretch;
    SideWidths BorderWidth;

    // Looks
    Color BackgroundColor = Color::Clear();
    Image BackgroundImage;
    Color ImageTint = Color::White();
    ImageScale BackgroundScale = ImageScale::Stretch;
    ImageAlign BackgroundAlign = ImageAlign::Center;
    // Nine-slice borders in texels; unset sides take the sprite's own border. SliceScale turns
    // texels into panel units.
    std::optional<float> SliceLeft, SliceTop, SliceRight, SliceBottom;
    float SliceScale = 1;
    SideColors BorderColor;
    Corners BorderRadius;
    Ui::Overflow Overflow = Ui::Overflow::Visible; // Hidden clips the children to the rounded inner box
    float Opacity = 1;                             // multiplies down the tree

    // Transform, about the origin; never affects layout.
    Length TranslateX{0}, TranslateY{0}; // per cent of the element's own size
    Vec2 Scale{1, 1};
    float Rotate = 0; // degrees, clockwise on screen
    Length OriginX = Pct(50), OriginY = Pct(50);

    // Text (inherited)
    FontPtr Font;
    std::optional<float> FontSize;
    std::optional<Engine::Color> TextColor;
    std::optional<Ui::FontStyle> FontStyle;
    std::optional<Ui::TextAnchor> TextAnchor;
    std::optional<Ui::WhiteSpace> WhiteSpace;
    std::optional<float> LetterSpacing;
    std::optional<float> OutlineWidth;
    std::optional<Engine::Color> OutlineColor;
    std::optional<Ui::TextShadow> TextShadow;

    // Shorthands for the per-side properties.
    void SetInsets(Length l) { Left = Top = Right = Bottom = l; }
    void SetMargin(Length l) { Margin.All(l); }
    void SetPadding(Length l) { Padding.All(l); }
    void SetBorderWidth(float w) { BorderWidth.All(w); }
    void SetBorderColor(Engine::Color c) { BorderColor.All(c); }
    void SetRadius(float r) { BorderRadius.All(r); }
    void SetTranslate(Length x, Length y) { TranslateX = x, TranslateY = y; }
    void SetScale(float s) { Scale = {s, s}; }
    void SetOrigin(Length x, Length y) { OriginX = x, OriginY = y; }
};

// Whether two styles lay out alike (transforms, opacity and looks never matter).
bool SameLayout(const Style& a, const Style& b);

} // namespace Quildor::Engine::Ui
