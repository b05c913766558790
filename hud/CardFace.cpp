// The card face: its element tree, showing a card, and the veil, glow and lock switches.
#include "hud/CardFace.h"

#include <algorithm>
#include <utility>

#include "hud/Hud.h"

namespace Quildor::Arena {
namespace {

// Builds a card's layered element tree once and afterwards only restyles it. The constructor fixes
// the sizes and leaves the changing layers hidden or transparent; Set turns a card into a Look
// through Choose, writes it onto the layers and restarts the art's clock. The fields it leaves
// behind, such as frames, painting and sparkle, tell Animate which layers to move. Set also takes
// off the glow, but it leaves the veil, the lock tint and the seal's visibility as they were, so
// those switches outlast a change of card.
Ui::ElementPtr Child(Ui::Element& root, const char* name) {
    auto e = Ui::Make();
    e->Name = name;
    e->SetPicking(false);
    root.Add(e);
    return e;
}

void Absolute(Ui::Element& e) {
    e.Style().Position = Ui::Position::Absolute;
}

void Square(Ui::Element& e, float side) {
    e.Style().Width = side;
    e.Style().Height = side;
}

} // namespace

CardFace::CardFace(float width, float height, ArtKit& kit) : El(Ui::Make()), w(width), h(height) {
    Ui::Element& root = *El;
    root.Name = "card";
    {
        Ui::Style& s = root.Style();
        s.Width = w;
        s.Height = h;
        // Clipping is needed because the shine, the drifting art and the flying shell all travel
        // past the card's edges.
        s.Overflow = Ui::Overflow::Hidden;
        // The floor of 3 keeps the rarity colour readable on small faces: a width of 100 would
        // give 2, and the fraction takes over from 150.
        s.SetBorderWidth(std::max(0.02f * w, 3.0f));
        s.BackgroundScale = Ui::ImageScale::Cover;
        Hud::Round(root, 0.09f * w);
    }

    art = Child(root, "art");
    Hud::Fill(*art);
    art->Style().BackgroundScale = Ui::ImageScale::Cover;
    art->Style().BackgroundAlign = Ui::ImageAlign::Top;

    blend = Child(root, "blend");
    Hud::Fill(*blend);
    blend->Style().BackgroundScale = Ui::ImageScale::Cover;
    blend->Style().BackgroundAlign = Ui::ImageAlign::Top;
    blend->SetHidden(true);

    overlay = Child(root, "overlay");
    Absolute(*overlay);
    Square(*overlay, 0.5f * w);
    // Half the width with a quarter on either side centres the shell; Animate sets its height on
    // the card.
    overlay->Style().Left = 0.25f * w;
    overlay->Style().BackgroundScale = Ui::ImageScale::Contain;
    // Unseen until the first Animate places it, should Set show it in between.
    overlay->Style().Opacity = 0;
    overlay->SetHidden(true);

    static const char* sparkNames[SparkCount] = {"spark0", "spark1", "spark2", "spark3",
                                                 "spark4", "spark5", "spark6"};
    for (int i = 0; i < SparkCount; ++i) {
        Ui::ElementPtr& p = sparks[static_cast<size_t>(i)];
        p = Child(root, sparkNames[i]);
        Absolute(*p);
        // Sparkles are pinned to the corner because Animate places them by translation alone.
        p->Style().Left = 0;
        p->Style().Top = 0;
        // Three sizes take turns: 0.07, 0.12 and 0.17 of the width.
        Square(*p, (0.07f + 0.05f * static_cast<float>(i % 3)) * w);
        p->Style().BackgroundImage = Ui::Image::Of(kit.Soft);
        p->Style().Opacity = 0; // unseen in the corner until the first Animate places it
        p->SetHidden(true);
        // The place falls between 0.12 and 0.88 of the width, the phases cover a full cycle and
        // the speed lies between 0.6 and 1.2. A different multiplier for each value keeps them
        // from rising together.
        sparkData[static_cast<size_t>(i)] = {0.12f + 0.76f * Hash(3 * i + 1), Hash(7 * i + 2),
                                             6.28f * Hash(11 * i + 5), 0.6f + 0.6f * Hash(13 * i + 9)};
    }

    shade = Child(root, "shade");
    {
        Absolute(*shade);
        Ui::Style& s = shade->Style();
        s.Left = 0;
        s.Right = 0;
        s.Bottom = 0;
        s.Height = Ui::Pct(40);
        s.BackgroundImage = Ui::Image::Of(kit.FadeUp());
        s.ImageTint = {0.03f, 0.02f, 0.04f, 0.8f};
    }

    shine = Child(root, "shine");
    {
        Absolute(*shine);
        Ui::Style& s = shine->Style();
        s.Width = 0.45f * w;
        // The extra 0.3 of the height at each end gives the tilted band length to spare.
        s.Height = 1.6f * h;
        s.Top = -0.3f * h;
        s.Left = 0;
        s.BackgroundImage = Ui::Image::Of(kit.ShineBand());
        s.Rotate = 22;
        s.Opacity = 0;
    }
    // Successive faces start their first sweep at different times. The count wraps rather than
    // overflows.
    shineAt = 1.5f + 4 * Hash(static_cast<int>(17u * static_cast<std::uint32_t>(made) + 3u));
    made = static_cast<std::int32_t>(static_cast<std::uint32_t>(made) + 1u);

    dim = Child(root, "dim");
    Hud::Fill(*dim);
    dim->Style().BackgroundColor = {0.04f, 0.03f, 0.06f, 0.45f};
    dim->SetHidden(true);

    token = Child(root, "token");
    {
        Absolute(*token);
        Square(*token, 0.3f * w);
        Ui::Style& s = token->Style();
        s.Left = 0.05f * w;
        // Measured from the width, like the left inset, so both margins match whatever the card's
        // height.
        s.Bottom = 0.05f * w;
        s.BackgroundColor = {0.62f, 0.09f, 0.07f, 1};
        s.SetBorderWidth(std::max(0.014f * w, 2.0f));
        s.JustifyContent = Ui::Justify::Center;
        // A radius of half the side makes the seal a circle; the badge below does the same with
        // 0.11.
        Hud::Round(*token, 0.15f * w);
        Hud::SetBorder(*token, {1, 0.9f, 0.75f, 0.95f});
    }
    cost = Hud::Text("", 0.19f * w, {1, 0.96f, 0.88f, 1});
    cost->Name = "cost";
    token->Add(cost);

    air = Child(root, "air");
    {
        Absolute(*air);
        Square(*air, 0.22f * w);
        Ui::Style& s = air->Style();
        s.Right = 0.06f * w;
        s.Top = 0.06f * w;
        s.BackgroundColor = {0.17f, 0.16f, 0.38f, 1};
        s.SetBorderWidth(std::max(0.014f * w, 2.0f));
        Hud::Round(*air, 0.11f * w);
        Hud::SetBorder(*air, {0.97f, 0.92f, 0.74f, 0.9f});
        Ui::ElementPtr wing = Child(*air, "wing");
        Absolute(*wing);
        // The inset is 14 % of the badge's own side, not of the card's.
        wing->Style().SetInsets(0.14f * 0.22f * w);
        wing->Style().BackgroundImage = Ui::Image::Of(kit.Wing());
        wing->Style().BackgroundScale = Ui::ImageScale::Contain;
        air->SetHidden(true);
    }
}

void CardFace::Set(int card, ArtKit& kit, SpritePtr still, std::optional<std::string_view> portrait) {
    Card = card;
    // All choices are made here; the rest of the method only applies them.
    const Look look = Choose(
        card, still, portrait, [&](std::string_view name) { return kit.Ui(name); },
        [&](std::string_view id) { return kit.CardFrames(id); });
    spell = look.Spell;
    air->SetHidden(!look.AntiAir);
    frames = look.Sheet;
    t = 0;
    // Show returns early for the frame already shown. Without this reset, a new sheet would keep
    // the last card's images if that card had stopped on frame 0.
    shown = -1;

    // Kept because Glow works out its colour from it and returns to it.
    edge = look.Edge;
    Hud::SetBorder(*El, edge);
    Ui::Style& root = El->Style();
    root.BackgroundImage = look.Back ? Ui::Image::Of(look.Back) : Ui::Image::Of(kit.Vignette());
    root.ImageTint = look.BackTint;
    root.BackgroundColor = look.BackColor;
    cost->SetText(look.Cost);
    painting = look.Picture != nullptr;
    flyingShell = look.FlyingShell;

    // Both extra layers start hidden, and only the branch that needs one brings it back.
    overlay->SetHidden(true);
    blend->SetHidden(true);
    Ui::Style& a = art->Style();
    // Clears the drift Animate gave a painted card, which would otherwise stay on a sheet or a
    // still.
    a.SetScale(1);
    a.Rotate = 0;
    a.SetTranslate(0, 0);
    // A picture wins over a sheet, and a sheet over the still. Each branch sets scale, alignment
    // and insets in full, since the previous card may have taken another branch.
    if (look.Picture) {
        a.BackgroundImage = Ui::Image::Of(look.Picture);
        a.BackgroundScale = Ui::ImageScale::Cover;
        a.BackgroundAlign = Ui::ImageAlign::Center;
        a.SetInsets(0);
    } else if (frames) {
        a.BackgroundScale = Ui::ImageScale::Cover;
        a.BackgroundAlign = Ui::ImageAlign::Top;
        a.SetInsets(0);
        blend->SetHidden(false);
        // Fills both layers at once, so the new card's art does not wait for the next Animate.
        Show(0);
    } else {
        // The still stands clear of the cost seal.
        a.BackgroundImage = flyingShell || !look.Still ? Ui::Image{} : Ui::Image::Of(look.Still);
        a.BackgroundScale = Ui::ImageScale::Contain;
        a.BackgroundAlign = Ui::ImageAlign::Center;
        a.Left = 0.02f * w;
        a.Right = 0.02f * w;
        a.Top = 0.04f * w;
        a.Bottom = 0.22f * w;
        // The art layer was given an empty image above, so the still appears once, on the overlay.
        if (flyingShell && look.Still) {
            overlay->Style().BackgroundImage = Ui::Image::Of(look.Still);
            overlay->SetHidden(false);
        }
    }

    sparkle = look.Sparkle;
    sparkColor = look.SparkColor;
    // Runs for plain cards too, to hide the sparkles a previous card left on.
    for (const Ui::ElementPtr& p : sparks) {
        p->SetHidden(!sparkle);
        p->Style().ImageTint = sparkColor;
    }
}

void CardFace::Dim(bool on) {
    dim->SetHidden(!on);
}

void CardFace::Glow(bool on) {
    // Moves each channel 65 % of the way to 1, so 0.2 becomes 0.72. Starting from edge and not
    // from the current border keeps repeated calls from adding up.
    const Color lit{edge.r + 0.65f * (1 - edge.r), edge.g + 0.65f * (1 - edge.g),
                    edge.b + 0.65f * (1 - edge.b), edge.a + 0.65f * (1 - edge.a)};
    Hud::SetBorder(*El, on ? lit : edge);
}

void CardFace::Locked(bool on) {
    const Color tint = on ? Color{0, 0, 0, 0.85f} : Color::White();
    art->Style().ImageTint = tint;
    // The blend layer needs the same tint, or the next sheet frame would fade in with its colours
    // over the blacked-out art.
    blend->Style().ImageTint = tint;
    // Turning the lock off shows the seal even if HideCost had hidden it, so a face without a cost
    // needs HideCost after this call.
    token->SetHidden(on);
    if (on)
        for (const Ui::ElementPtr& p : sparks) p->SetHidden(true);
}

void CardFace::HideCost() {
    // The number is a child of the seal and goes with it. Set does not bring the seal back;
    // Locked(false) does.
    token->SetHidden(true);
}

} // namespace Quildor::Arena
