// The end-of-match screen's elements: the wash, the captain with its glow, the title cloth, the
// rope with its three lanterns, score, reason, the reward row with the chest, and the button.
#include <string>

#include "engine/ui/MeshContext.h"
#include "hud/Hud.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {
namespace {

// Picking is off, so a box does not take the press itself and leaves it to what lies behind.
Ui::ElementPtr Box(Ui::Element& parent, const char* name) {
    auto e = Ui::Make();
    e->Name = name;
    e->SetPicking(false);
    parent.Add(e);
    return e;
}

} // namespace

// `s` runs from 0 to 1 along the rope. Both control points add the same sag, so the cubic shrinks
// to this parabola, deepest in the middle at 0.75 * RopeSag.
float Hud::RopeHeight(float s) {
    // The cubic's height with both control points RopeSag below its ends.
    return RopeY + 3 * RopeSag * s * (1 - s);
}

// Builds everything once, hidden and with empty texts. The column stacks its children in the order
// they are added, so moving an Add moves that part on the page.
void Hud::BuildEnd(ArtKit& kit) {
    End& e = endScreen;
    e.end = Ui::Make();
    e.end->Name = "end";
    Fill(*e.end);
    e.end->SetHidden(true);
    // A press anywhere hurries the screen on and never reaches the arena.
    e.end->On(Ui::PointerEventType::Down, [this](Ui::PointerEvent& ev) {
        SkipEnd();
        ev.StopPropagation();
    });
    frame.root->Add(e.end);

    e.endWash = Layer();
    e.endWash->Name = "endWash";
    e.endWash->Style().BackgroundColor = {0.035f, 0.018f, 0.045f, 0.5f};
    e.endWash->Style().BackgroundImage = Ui::Image::Of(kit.FadeUp());
    e.endWash->Style().ImageTint = {0.03f, 0.015f, 0.04f, 0.7f};
    e.end->Add(e.endWash);

    Ui::ElementPtr column = Layer();
    column->Name = "endColumn";
    column->Style().AlignItems = Ui::Align::Center;
    column->Style().JustifyContent = Ui::Justify::Center;
    e.end->Add(column);

    e.endHead = Box(*column, "endHead");
    e.endHead->Style().Width = Ui::Pct(100);
    // The captain and the title are placed absolutely and lend the head no height, so it is fixed
    // here. The captain stands on its bottom edge and the title hangs from its top.
    e.endHead->Style().Height = 1106;
    e.endGlow = Picture(1300, 1300, nullptr, kit.Soft);
    e.endGlow->Name = "endGlow";
    e.endGlow->Style().Left = Ui::Pct(50);
    // Half the width back from the 50% mark centres the glow on a page of any width. The captain,
    // the cloth and the lanterns are centred in the same way.
    e.endGlow->Style().Margin.Left = -650;
    e.endGlow->Style().ImageTint = {1, 0.56f, 0.24f, 0.42f};
    e.endHead->Add(e.endGlow);
    e.captainBox = Box(*e.endHead, "captainBox");
    {
        Ui::Style& s = e.captainBox->Style();
        s.Position = Ui::Position::Absolute;
        s.Bottom = 0;
        s.Left = Ui::Pct(50);
        // The same size as the picture PlayCaptain has the video unpacked into, so box and frames
        // share one shape.
        s.Width = static_cast<float>(ClipW);
        s.Height = static_cast<float>(ClipH);
        s.Margin.Left = -static_cast<float>(ClipW) / 2;
        s.SetOrigin(Ui::Pct(50), Ui::Pct(100));
    }
    // PlayCaptain puts the still here, TickCaptainClip replaces it with the video and StopCaptain
    // clears it.
    e.captainPic = Layer();
    e.captainPic->Name = "captainPic";
    e.captainPic->Style().BackgroundScale = Ui::ImageScale::Contain;
    e.captainBox->Add(e.captainPic);
    e.endTitleBox = Box(*e.endHead, "endTitleBox");
    {
        Ui::Style& s = e.endTitleBox->Style();
        s.Position = Ui::Position::Absolute;
        s.Top = 0;
        s.Left = Ui::Pct(50);
        s.Width = ClothW;
        s.Height = 316.48f;
        s.Margin.Left = -ClothW / 2;
    }
    Ui::ElementPtr titleIcon;
    // MakeCloth sets `endTitle`, so the label can be named only after this call.
    e.endTitleCloth = MakeCloth(e.endTitle, titleIcon, 120);
    e.endTitleCloth->Name = "endTitleCloth";
    e.endTitle->Name = "endTitle";
    e.endTitleBox->Add(e.endTitleCloth);

    e.ropeRow = Box(*column, "ropeRow");
    e.ropeRow->Style().Width = Ui::Pct(100);
    e.ropeRow->Style().Height = 250;
    // Pulls the rope row 70 up over the foot of the captain's part.
    e.ropeRow->Style().Margin.Top = -70;
    Ui::ElementPtr rope = Layer();
    rope->Name = "rope";
    rope->SetMeshPainter([](Ui::MeshContext& mesh) { DrawRope(mesh); });
    e.ropeRow->Add(rope);
    for (int i = 0; i < 3; ++i) {
        EndLantern& l = e.endLanterns[static_cast<size_t>(i)];
        l.box = Box(*e.ropeRow, "endLantern");
        // The number is added to the name Box gave, making endLantern0 to endLantern2.
        l.box->Name += std::to_string(i);
        Ui::Style& s = l.box->Style();
        s.Position = Ui::Position::Absolute;
        // A quarter, a half and three quarters of the row. The height below counts the rope's 40
        // of overhang on each side: for the middle lantern (0.5 * RopeW + 40) / (RopeW + 80) is
        // exactly 0.5, the lowest point.
        const float f = 0.25f + 0.25f * static_cast<float>(i);
        s.Left = Ui::Pct(100 * f);
        s.Margin.Left = -60;
        s.Width = 120;
        s.Height = 182;
        // Hung on the rope where it passes, for a row as wide as the page.
        s.Top = RopeHeight((f * RopeW + 40) / (RopeW + 80)) - 8;
        // The origin at the top centre makes any scaling or turning go about the point where the
        // lantern hangs.
        s.SetOrigin(Ui::Pct(50), 0);
        l.halo = Picture(320, 320, nullptr, kit.Soft);
        l.halo->Style().Left = -100;
        l.halo->Style().Top = -50;
        l.halo->Style().ImageTint = {1, 0.66f, 0.28f, 0.9f};
        l.halo->Style().Opacity = 0;
        l.box->Add(l.halo);
        l.pic = Layer();
        l.pic->Name = "pic";
        l.pic->Style().BackgroundScale = Ui::ImageScale::Contain;
        l.box->Add(l.pic);
    }

    e.endScore = Text("", 70, Color::White());
    e.endScore->Name = "endScore";
    e.endScore->Style().Margin.Top = 4;
    column->Add(e.endScore);
    e.endReason = Text("", 34, {1, 0.93f, 0.85f, 0.85f});
    e.endReason->Name = "endReason";
    e.endReason->Style().Margin.Bottom = 10;
    column->Add(e.endReason);

    e.rewardsBox = Box(*column, "rewardsBox");
    {
        Ui::Style& s = e.rewardsBox->Style();
        s.Width = Ui::Pct(100);
        s.Height = 190;
        s.AlignItems = Ui::Align::Center;
        s.JustifyContent = Ui::Justify::Center;
    }
    e.rewardsRow = Box(*e.rewardsBox, "rewardsRow");
    e.rewardsRow->Style().Direction = Ui::FlexDirection::Row;
    e.rewardsRow->Style().AlignItems = Ui::Align::Center;
    // RewardGroup also fills `darumaText`, which TickRewards counts up. SetEndExtra later shows or
    // hides each group by what it read.
    e.darumaGroup = RewardGroup(*e.rewardsRow, kit.Ui("daruma"), 96, 106, e.darumaText);
    e.darumaGroup->Name = "darumaGroup";
    e.coinGroup = RewardGroup(*e.rewardsRow, kit.Ui("coin"), 84, 84, e.coinText);
    e.coinGroup->Name = "coinGroup";
    e.passGroup = RewardGroup(*e.rewardsRow, kit.Ui("stamp"), 86, 86, e.passText);
    e.passGroup->Name = "passGroup";
    e.passGroup->SetHidden(true);
    e.endChest = Box(*e.rewardsRow, "endChest");
    {
        Ui::Style& s = e.endChest->Style();
        s.Width = 180;
        s.Height = 180;
        s.Margin.Left = 20;
        s.BackgroundScale = Ui::ImageScale::Contain;
        // Stays hidden until SetEndExtra has a chest picture; TickRewards then drops it in by
        // translation and opacity.
        e.endChest->SetHidden(true);
    }
    e.endExtra = Text("", 38, {1, 0.85f, 0.45f, 1});
    e.endExtra->Name = "endExtra";
    {
        Ui::Style& s = e.endExtra->Style();
        // Lies over the reward row, whose room it shares: SetEndExtra gives it text only when no
        // reward was read, and the three groups are hidden then.
        s.Position = Ui::Position::Absolute;
        s.Left = 60;
        s.Right = 60;
        s.Top = 0;
        s.Bottom = 0;
        s.WhiteSpace = Ui::WhiteSpace::Normal;
    }
    e.rewardsBox->Add(e.endExtra);
    e.passNote = Text("", 28, {1, 0.86f, 0.7f, 0.9f});
    e.passNote->Name = "passNote";
    e.passNote->Style().Margin.Top = 6;
    e.passNote->Style().WhiteSpace = Ui::WhiteSpace::Normal;
    e.passNote->Style().MaxWidth = 860;
    e.rewardsBox->Add(e.passNote);

    // `handler` is looked up at the press and not here, so it has to be set only by then.
    e.againButton = MenuButton("Play again", EnergyColor, [this] { handler->PlayAgain(); });
    e.againButton->Name = "again";
    e.againButton->Style().Width = 560;
    e.againButton->Style().Margin.Top = 6;
    column->Add(e.againButton);
}

// The caller gets two things to keep: the group, to hide or show it, and through `text` the label
// for the number.
Ui::ElementPtr Hud::RewardGroup(Ui::Element& parent, SpritePtr icon, float w, float h,
                                std::shared_ptr<Ui::Label>& text) {
    auto group = Ui::Make();
    group->SetPicking(false);
    Ui::Style& s = group->Style();
    s.Direction = Ui::FlexDirection::Row;
    s.AlignItems = Ui::Align::Center;
    // Neighbouring groups stand 22 + 22 = 44 apart.
    s.Margin.Left = 22;
    s.Margin.Right = 22;
    auto pic = Ui::Make();
    pic->Name = "icon";
    pic->SetPicking(false);
    pic->Style().Width = w;
    pic->Style().Height = h;
    pic->Style().BackgroundImage = Ui::Image::Of(std::move(icon));
    pic->Style().BackgroundScale = Ui::ImageScale::Contain;
    group->Add(pic);
    text = Text("", 64, Cream);
    text->Name = "value";
    text->Style().Margin.Left = 12;
    group->Add(text);
    parent.Add(group);
    return group;
}

void Hud::DrawRope(Ui::MeshContext& mesh) {
    const float a = mesh.Target().Size().x;
    // Turns away an empty row, and a NaN width too, which a test for a <= 0 would let through.
    if (!(a > 0)) return;
    // The rope's full span with its overhang: a row of 1000 gives 1080, with ends at -40 and 1040
    // and control points at 320 and 680.
    const float c = a + 80;
    Ui::Painter2D& p = mesh.Painter();
    p.LineCap = Ui::LineCap::Round;
    // Drawn in this order: the wide dark strand first, then a thin light one 1.6 higher on top of
    // it. Swapped, the dark one would cover the light.
    const struct {
        float width;
        Color color;
        float offset;
    } strokes[] = {{8, {0.17f, 0.09f, 0.06f, 0.95f}, 0}, {2.6f, {0.66f, 0.45f, 0.28f, 0.7f}, -1.6f}};
    for (const auto& s : strokes) {
        // From 40 left of the row to 40 right of it, its ends at RopeY, sagging through control
        // points RopeSag lower.
        p.LineWidth = s.width;
        p.StrokeColor = s.color;
        // A new path for each strand, so that the second stroke does not paint the first curve
        // again.
        p.BeginPath();
        p.MoveTo({-40, RopeY + s.offset});
        // Control points at the thirds make x advance evenly along the curve. RopeHeight relies on
        // this when it takes a share of the width as the curve's parameter, so the two must change
        // together.
        p.BezierCurveTo({c / 3 - 40, RopeY + RopeSag + s.offset},
                        {2 * c / 3 - 40, RopeY + RopeSag + s.offset}, {c - 40, RopeY + s.offset});
        p.Stroke();
    }
}

} // namespace Quildor::Arena
