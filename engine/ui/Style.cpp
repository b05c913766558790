/*
 * Compares two styles over the fields that decide sizes and positions, leaving out those that only
 * change how an element looks.
 */
#include "engine/ui/Style.h"

namespace Quildor::Engine::Ui {

// A new style field that affects layout must be added here, or a change to it will compare as no
// change. Optional fields compare as they are set, not as they resolve: an unset FontSize differs
// from one set to 32, even where 32 is what it would inherit.
bool SameLayout(const Style& a, const Style& b) {
    return a.Display == b.Display && a.Position == b.Position && a.Left == b.Left && a.Top == b.Top &&
           a.Right == b.Right && a.Bottom == b.Bottom && a.Width == b.Width && a.Height == b.Height &&
           a.MinWidth == b.MinWidth && a.MinHeight == b.MinHeight && a.MaxWidth == b.MaxWidth &&
           a.MaxHeight == b.MaxHeight && a.Margin == b.Margin && a.Padding == b.Padding &&
           a.Direction == b.Direction && a.Wrap == b.Wrap && a.Grow == b.Grow && a.Shrink == b.Shrink &&
           a.JustifyContent == b.JustifyContent && a.AlignItems == b.AlignItems &&
           a.BorderWidth == b.BorderWidth &&
           // Text that measures differently
           a.Font == b.Font && a.FontSize == b.FontSize && a.FontStyle == b.FontStyle &&
           a.WhiteSpace == b.WhiteSpace && a.LetterSpacing == b.LetterSpacing;
}

} // namespace Quildor::Engine::Ui
