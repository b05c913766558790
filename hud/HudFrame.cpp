// The HUD's construction and its element tree: the top bar, the arena area, the hand panel, the
// tower labels, toast, hint, dragged card and menu, with the other areas' parts in their places.
#include <utility>

#include "engine/ui/Font.h"
#include "engine/video/VideoPlayer.h"
#include "hud/CardFace.h"
#include "hud/Hud.h"
#include "render/ArtKit.h"
#include "render/View.h"

namespace Quildor::Arena {
namespace {

// Makes a child that lets presses through; an element that wants them turns picking on itself.
// Many callers keep only a reference and drop the returned pointer, so they rely on the parent
// holding the element.
Ui::ElementPtr Named(Ui::Element& parent, const char* name) {
    auto e = Ui::Make();
    e->Name = name;
    e->SetPicking(false);
    parent.Add(e);
    return e;
}

void Absolute(Ui::Element& e) {
    e.Style().Position = Ui::Position::Absolute;
}

void Tinted(Ui::Element& e, Ui::Image image, Color tint) {
    e.Style().BackgroundImage = std::move(image);
    e.Style().ImageTint = tint;
}

// Takes presses: a press stops here and goes no further towards the root.
void StopsPresses(Ui::Element& e) {
    e.SetPicking(true);
    // Without the stop a press would travel up to the root, whose handler reports it as an arena
    // tap.
    e.On(Ui::PointerEventType::Down, [](Ui::PointerEvent& ev) { ev.StopPropagation(); });
}

} // namespace

// Needs face to be set, so a slot must be filled by MakeSlot before this is called.
Ui::Element& Hud::Slot::el() const {
    return *face->El;
}

// Builds the whole tree once; later calls only change styles and texts. The handler is kept as a
// plain pointer and has to outlive the HUD's input. The callbacks capture this, so the HUD has to
// stay at one address.
Hud::Hud(IHandler& h, CardArt provider, ArtKit& kit, Ui::Panel::Options options)
    : handler(&h), cardArt(std::move(provider)), panel(std::make_unique<Ui::Panel>(std::move(options))) {
    // Comes before the Build steps, as BuildBottom and BuildMenu read art and not the
    // constructor's kit.
    LendArt(kit);

    // The lanterns: painted ones only when both exist, as they come in another size.
    SpritePtr on = kit.Ui("lantern-on"), off = kit.Ui("lantern-off");
    frame.paintedCrown = on && off;
    frame.crown = frame.paintedCrown ? on : kit.Crown;
    frame.crownEmpty = frame.paintedCrown ? off : kit.CrownEmpty;
    // Both sides start with the same pair. SetLanterns can replace each picture later and falls
    // back to crown and crownEmpty.
    frame.ownLit = frame.enemyLit = frame.crown;
    frame.ownUnlit = frame.enemyUnlit = frame.crownEmpty;

    // The panel's root covers the screen and carries the font of every text below it, the home
    // screens' included. There is no style sheet: the toolkit's defaults are the theme.
    frame.root = panel->RootPtr();
    Ui::Element& root = *frame.root;
    root.Name = "hud";
    Fill(root);
    root.Style().Font = Ui::Font::Load(kit.Loader(), "Fonts/QuildorDisplay");
    // The root takes whatever press no element above it stopped. ToScreen turns the position into
    // screen points, with y counted from the bottom, before the handler gets it.
    root.SetPicking(true);
    root.On(Ui::PointerEventType::Down,
            [this](Ui::PointerEvent& ev) { handler->ArenaTap(ToScreen(ev.Position)); });

    // A child of the root and not of safe, so the shade reaches the screen's real edges.
    Ui::Element& shade = *Named(root, "edgeShade");
    Fill(shade);
    shade.Style().BackgroundImage = Ui::Image::Of(kit.EdgeShade());

    // Holds the top bar, arena and hand panel in one column. TickSafeArea sets its four edges,
    // which keeps all three inside the screen's safe area.
    frame.safe = Named(root, "safe");
    Ui::Element& safe = *frame.safe;
    Fill(safe);
    safe.Style().Direction = Ui::FlexDirection::Column;

    frame.top = Named(safe, "top");
    {
        Ui::Style& s = frame.top->Style();
        s.Height = 140;
        s.Direction = Ui::FlexDirection::Row;
        s.JustifyContent = Ui::Justify::SpaceBetween;
        s.AlignItems = Ui::Align::Center;
        s.Padding.Left = 24;
        s.Padding.Right = 24;
        Tinted(*frame.top, Ui::Image::Of(kit.FadeDown()), {0.03f, 0.02f, 0.04f, 0.5f});
    }
    // The enemy's row goes left and the player's right. CrownRow fills the icon array and the name
    // label passed to it; the names given here stand until SetNames replaces them.
    CrownRow(*frame.top, "Bot", frame.enemyCrowns, View::Enemy, frame.enemyName).Name = "enemyCrowns";
    {
        Ui::Element& clock = *Named(*frame.top, "clock");
        Ui::Style& s = clock.Style();
        s.AlignItems = Ui::Align::Center;
        s.JustifyContent = Ui::Justify::Center;
        s.BackgroundImage = Ui::Image::Of(kit.LacquerBand());
        s.Padding = {Ui::Length(120), Ui::Length(4), Ui::Length(120), Ui::Length(8)};
        clock.SetPicking(true);
        // A press on the clock toggles the statistics and stops there, so it does not also count
        // as an arena tap.
        clock.On(Ui::PointerEventType::Down, [this](Ui::PointerEvent& ev) {
            handler->ToggleStats();
            ev.StopPropagation();
        });
        frame.timer = Text("3:00", 72, Color::White());
        frame.timer->Name = "timer";
        clock.Add(frame.timer);
        frame.phase = Text("", 30, {1, 0.8f, 0.5f, 1});
        frame.phase->Name = "phase";
        clock.Add(frame.phase);
    }
    CrownRow(*frame.top, "You", frame.ownCrowns, View::Own, frame.ownName).Name = "ownCrowns";

    {
        Ui::Element& arena = *Named(safe, "arena");
        // Takes the height left between the top bar's 140 and the hand panel's 500 units. It does
        // not pick, so presses here reach the root and become arena taps.
        arena.Style().Grow = 1;
        frame.stats = Text("", 24, {1, 1, 1, 0.85f});
        frame.stats->Name = "stats";
        Ui::Style& st = frame.stats->Style();
        Absolute(*frame.stats);
        st.Left = 12;
        st.Top = 8;
        st.TextAnchor = Ui::TextAnchor::UpperLeft;
        frame.stats->SetHidden(true);
        arena.Add(frame.stats);
        frame.status = Text("", 34, {1, 0.85f, 0.5f, 1});
        frame.status->Name = "status";
        Ui::Style& ss = frame.status->Style();
        Absolute(*frame.status);
        // Left and Right both at 0 stretch the label over the arena's whole width.
        ss.Left = 0;
        ss.Right = 0;
        ss.Top = 12;
        arena.Add(frame.status);
    }

    BuildBottom(safe);

    // These hang on the root because TowerLabel places them in units of the whole panel, not of
    // the safe area.
    for (size_t i = 0; i < frame.towerLabels.size(); ++i) {
        auto& label = frame.towerLabels[i];
        label = Text("", 30, Color::White());
        label->Name = "towerLabel" + std::to_string(i);
        Absolute(*label);
        // Moves the label back by half its own size, so that the point TowerLabel sets is its
        // centre whatever the text's length.
        label->Style().SetTranslate(Ui::Pct(-50), Ui::Pct(-50));
        label->SetHidden(true);
        root.Add(label);
    }

    BuildStamp(kit);
    BuildCloth(kit);
    BuildEmotes(kit);

    frame.toast = Text("", 40, Color::White());
    frame.toast->Name = "toast";
    {
        Ui::Style& s = frame.toast->Style();
        Absolute(*frame.toast);
        s.Left = 0;
        s.Right = 0;
        s.Bottom = 470;
        // The toast is kept transparent, not hidden: Toast sets the opacity to 1 and Tick fades it
        // out again.
        s.Opacity = 0;
    }
    root.Add(frame.toast);

    frame.hintBox = Named(root, "hintBox");
    {
        Ui::Style& s = frame.hintBox->Style();
        Absolute(*frame.hintBox);
        s.Left = 0;
        s.Right = 0;
        s.Bottom = 680;
        s.Height = 120;
        s.JustifyContent = Ui::Justify::Center;
        // Starts transparent; Tick works out the opacity from the time left and the fade-in, and
        // lifts the box the last 18 units into place.
        s.Opacity = 0;
        Ui::Element& backing = *Named(*frame.hintBox, "hintBacking");
        Ui::Style& b = backing.Style();
        Absolute(backing);
        b.Left = 60;
        b.Right = 60;
        // The negative edges let the soft backing reach 30 units past the box above and below: 180
        // units for a box of 120.
        b.Top = -30;
        b.Bottom = -30;
        Tinted(backing, Ui::Image::Of(kit.Soft), {0.07f, 0.05f, 0.14f, 0.85f});
        frame.hint = Text("", 36, {0.97f, 0.92f, 0.74f, 1});
        frame.hint->Name = "hint";
        frame.hintBox->Add(frame.hint);
    }

    // dragCard is the face's own element, so what is drawn on dragFace shows on the dragged card
    // without a second step.
    hand.dragFace = std::make_unique<CardFace>(250, 326, kit);
    hand.dragCard = hand.dragFace->El;
    {
        Ui::Element& drag = *hand.dragCard;
        drag.Name = "drag";
        // The dragged card must not pick, or it could catch presses meant for what lies under it.
        drag.SetPicking(false);
        Absolute(drag);
        // The point the card is placed at lies in its middle across and 70% down, about 228 of its
        // 326 units, so most of the card stands above that point.
        drag.Style().SetTranslate(Ui::Pct(-50), Ui::Pct(-70));
        drag.SetHidden(true);
        root.Add(hand.dragCard);
    }

    BuildEnd(kit);
    BuildSparks(kit);
    BuildMenu();
}

// Defaulted here and not in the class, so that a smart pointer to a type that is only declared
// there can be destroyed where the full type, such as CardFace, is known.
Hud::~Hud() = default;

// Adds one side's name and three lanterns to the parent. The icons and the name are handed back
// through the references, for SetCrowns and SetNames to change later.
Ui::Element& Hud::CrownRow(Ui::Element& parent, const std::string& who, std::array<Ui::ElementPtr, 3>& icons,
                           Color team, std::shared_ptr<Ui::Label>& name) {
    auto row = Ui::Make();
    row->SetPicking(false);
    Ui::Style& s = row->Style();
    // Both rows have the same fixed width, so the clock between them stays centred whatever the
    // names. Three lanterns fit in it with their margins: 3 x 70 = 210 painted, 3 x 76 = 228 as
    // crowns.
    s.Width = 260;
    s.AlignItems = Ui::Align::Center;
    name = Text(who, 26, team);
    name->Name = "name";
    row->Add(name);
    Ui::Element& lanterns = *Named(*row, "lanterns");
    lanterns.Style().Direction = Ui::FlexDirection::Row;
    for (size_t i = 0; i < icons.size(); ++i) {
        auto& icon = icons[i];
        icon = Named(lanterns, "lantern");
        icon->Name += std::to_string(i);
        Ui::Style& is = icon->Style();
        // The painted lanterns are tall paper lanterns; the code-drawn crowns are wide.
        is.Width = frame.paintedCrown ? 58.0f : 70.0f;
        is.Height = frame.paintedCrown ? 86.0f : 62.0f;
        is.Margin.Left = is.Margin.Right = frame.paintedCrown ? 6.0f : 3.0f;
        is.BackgroundImage = Ui::Image::Of(frame.crownEmpty);
        // Fits the whole picture into the box without stretching it, as SetLanterns may bring
        // pictures of other proportions.
        is.BackgroundScale = Ui::ImageScale::Contain;
    }
    parent.Add(row);
    return *row;
}

void Hud::BuildBottom(Ui::Element& safe) {
    frame.bottom = Named(safe, "bottom");
    Ui::Element& bottom = *frame.bottom;
    {
        Ui::Style& s = bottom.Style();
        // The hand row takes 330 of this and the energy row 18 + 112, which leaves 40 for padding.
        // OverHand takes everything from this panel's top edge down as the hand.
        s.Height = 500;
        s.Padding = {Ui::Length(20), Ui::Length(14), Ui::Length(20), Ui::Length(0)};
        Tinted(bottom, Ui::Image::Of(art->FadeUp()), {0.03f, 0.02f, 0.03f, 0.92f});
    }
    // The hand panel takes presses and does nothing with them: they are no arena taps.
    StopsPresses(bottom);

    Ui::Element& row = *Named(bottom, "hand");
    {
        Ui::Style& s = row.Style();
        s.Direction = Ui::FlexDirection::Row;
        s.AlignItems = Ui::Align::End;
        // Four cards of 244 take 976 units; the rest of the width becomes equal gaps between them.
        s.JustifyContent = Ui::Justify::SpaceBetween;
        s.Height = 330;
    }
    for (int i = 0; i < 4; ++i) {
        Slot& slot = hand.slots[static_cast<size_t>(i)];
        // The slot is assigned whole before el() is used, as el() goes through its face.
        slot = MakeSlot(244, 318, i);
        slot.el().Name = "slot" + std::to_string(i);
        row.Add(slot.face->El);
    }

    Ui::Element& energy = *Named(bottom, "energyRow");
    {
        Ui::Style& s = energy.Style();
        s.Direction = Ui::FlexDirection::Row;
        s.AlignItems = Ui::Align::Center;
        s.Margin.Top = 18;
        s.Height = 112;
    }

    Ui::Element& nextBox = *Named(energy, "nextBox");
    {
        Ui::Style& s = nextBox.Style();
        s.Width = 100;
        s.Height = 132;
        // The box is 20 units taller than its row; the negative margin pulls it upwards.
        s.Margin.Top = -16;
        s.Margin.Right = 8;
        // The index -1 tells this slot from the hand's 0 to 3.
        hand.next = MakeSlot(100, 132, -1);
        hand.next.el().Name = "next";
        nextBox.Add(hand.next.face->El);
        auto label = Text("Next", 20, {1, 0.95f, 0.85f, 1});
        Ui::Style& ls = label->Style();
        Absolute(*label);
        ls.Left = 0;
        ls.Right = 0;
        ls.Top = 2;
        nextBox.Add(label);
    }

    Ui::Element& lampBox = *Named(energy, "lampBox");
    {
        Ui::Style& s = lampBox.Style();
        s.Width = 112;
        s.Height = 112;
        s.AlignItems = Ui::Align::Center;
        s.JustifyContent = Ui::Justify::Center;
        frame.energyHalo = Named(lampBox, "halo");
        Ui::Style& hs = frame.energyHalo->Style();
        Absolute(*frame.energyHalo);
        hs.Width = 190;
        hs.Height = 190;
        // Centres the 190 wide halo on the 112 wide box: (112 - 190) / 2 = -39. The same holds for
        // Top.
        hs.Left = -39;
        hs.Top = -39;
        Tinted(*frame.energyHalo, Ui::Image::Of(art->Soft), {1, 0.6f, 0.25f, 0.55f});
        frame.lampEl = Named(lampBox, "lamp");
        Ui::Style& ls = frame.lampEl->Style();
        ls.Width = 104;
        ls.Height = 104;
        // Half of the 104 units, which makes the lamp a circle.
        Round(*frame.lampEl, 52);
        ls.BackgroundColor = {0.66f, 0.1f, 0.07f, 1};
        ls.SetBorderWidth(5);
        SetBorder(*frame.lampEl, {1, 0.9f, 0.72f, 0.95f});
        ls.JustifyContent = Ui::Justify::Center;
        hand.energyText = Text("5", 62, {1, 0.96f, 0.88f, 1});
        hand.energyText->Name = "energyText";
        frame.lampEl->Add(hand.energyText);
    }

    hand.energyBar = Named(energy, "bar");
    Ui::Element& bar = *hand.energyBar;
    {
        Ui::Style& s = bar.Style();
        s.Grow = 1;
        s.Height = 62;
        s.Margin.Left = 6;
        s.BackgroundColor = {0.06f, 0.03f, 0.04f, 0.85f};
        Round(bar, 31);
        s.SetBorderWidth(3);
        SetBorder(bar, {1, 0.78f, 0.48f, 0.5f});
        // Clips the fill to the rounded ends, and also the glowing edge, which reaches 20 units
        // past the bar above and below.
        s.Overflow = Ui::Overflow::Hidden;
    }
    hand.energyFill = Named(bar, "fill");
    {
        Ui::Style& s = hand.energyFill->Style();
        Absolute(*hand.energyFill);
        s.Left = 0;
        s.Top = 0;
        s.Bottom = 0;
        s.Width = Ui::Pct(100);
        // With the origin at the left edge, a horizontal scale of 0.5 leaves exactly the left half
        // filled; around the centre it would shrink from both sides.
        s.SetOrigin(0, 0);
        s.BackgroundImage = Ui::Image::Of(art->GlowBar());
    }
    hand.energyEdge = Named(bar, "edge");
    {
        Ui::Style& s = hand.energyEdge->Style();
        Absolute(*hand.energyEdge);
        s.Width = 70;
        s.Top = -20;
        s.Bottom = -20;
        s.Left = 0;
        Tinted(*hand.energyEdge, Ui::Image::Of(art->Soft), {1, 0.95f, 0.75f, 0.9f});
    }
    // Nine marks at 10% to 90% split the bar into ten parts, one for each point of energy, as Tick
    // takes 10 for full. The bar's own ends need no mark.
    for (int i = 1; i <= 9; ++i) {
        Ui::Element& tick = *Named(bar, "tick");
        Ui::Style& s = tick.Style();
        Absolute(tick);
        s.Left = Ui::Pct(10.0f * static_cast<float>(i));
        s.Top = 0;
        s.Bottom = 0;
        s.Width = 3;
        s.BackgroundColor = {0.12f, 0.05f, 0.03f, 0.55f};
    }
}

void Hud::BuildMenu() {
    // Hangs on the root, so the menu covers the whole screen and not just the safe area.
    frame.menu = Named(*frame.root, "menu");
    Ui::Element& menu = *frame.menu;
    {
        Fill(menu);
        Ui::Style& s = menu.Style();
        s.BackgroundColor = {0.07f, 0.05f, 0.1f, 0.97f};
        // The picture is optional: without it the nearly opaque dark colour is the background. The
        // tint darkens the picture so that the light texts stay readable.
        if (SpritePtr bg = art->Ui("home-bg")) {
            s.BackgroundImage = Ui::Image::Of(bg);
            s.BackgroundScale = Ui::ImageScale::Cover;
            s.ImageTint = {0.42f, 0.36f, 0.42f, 1};
        }
        s.JustifyContent = Ui::Justify::Center;
        s.AlignItems = Ui::Align::Center;
        menu.SetHidden(true);
    }
    StopsPresses(menu);

    auto title = Text("Quildor!", 150, {1, 0.82f, 0.3f, 1});
    title->Name = "title";
    title->Style().OutlineWidth = 3;
    menu.Add(title);
    auto tagline = Text("Yokai festival battles", 38, {1, 1, 1, 0.75f});
    tagline->Style().Margin.Bottom = 90;
    menu.Add(tagline);

    // Grouped in one element so that SetHomeMode can hide the server field and both buttons with a
    // single call.
    frame.menuButtons = Named(menu, "menuButtons");
    Ui::Element& buttons = *frame.menuButtons;
    buttons.Style().AlignItems = Ui::Align::Center;
    buttons.Add(Text("Server", 30, {1, 1, 1, 0.6f}));
    frame.server = Ui::Make<Ui::TextField>();
    {
        Ui::TextField& field = *frame.server;
        field.Name = "server";
        Ui::Style& s = field.Style();
        s.Width = 860;
        s.FontSize = 34;
        s.Margin.Top = 8;
        s.Margin.Bottom = 40;
        StyleField(field);
        buttons.Add(frame.server);
    }
    constexpr Color slate{0.55f, 0.65f, 0.78f, 1};
    // The address is read at the press, so it is whatever SetServer or the player last put into
    // the field.
    auto online = MenuButton("Play online", EnergyColor, [this] { handler->Online(frame.server->Value()); });
    online->Name = "online";
    buttons.Add(online);
    auto practice = MenuButton("Practice vs bot", slate, [this] { handler->Practice(); });
    practice->Name = "practice";
    buttons.Add(practice);

    frame.cancelButton = MenuButton("Cancel", slate, [this] { handler->Cancel(); });
    frame.cancelButton->Name = "cancel";
    // Lies outside menuButtons on purpose: SetHomeMode shows it exactly when that group is hidden.
    frame.cancelButton->SetHidden(true);
    menu.Add(frame.cancelButton);

    frame.menuStatus = Text("", 34, {1, 0.85f, 0.5f, 1});
    frame.menuStatus->Name = "menuStatus";
    {
        Ui::Style& s = frame.menuStatus->Style();
        s.Margin.Top = 40;
        // Lets a long status break into lines at 900 units and not run off the screen.
        s.WhiteSpace = Ui::WhiteSpace::Normal;
        s.MaxWidth = 900;
    }
    menu.Add(frame.menuStatus);
}

} // namespace Quildor::Arena
