// Redraw: the header, tab bar, dock and background restyled, and the current tab's content
// built again from the cached profile; the Battle tab's festival signs.
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "home/Home.h"
#include "hud/CardFace.h"
#include "meta/MetaApi.h"
#include "render/ArtKit.h"
#include "render/Looks.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

namespace {

// Brings the home screen in line with its state: the cached profile, the current tab and the
// chosen captain. Redraw restyles the lasting parts in place, then empties the content area,
// forgets whatever animated in it and hands over to the builder of the current tab. Without a
// profile the Battle tab is still built, while the other tabs show one line of status.
// FestivalSigns runs after BattleTab, so its signs come last in that content.
constexpr Color CurrentIcon{1, 0.8f, 0.42f, 1};
constexpr Color OtherIcon{1, 1, 1, 0.85f};
constexpr Color CurrentTab{1, 0.75f, 0.4f, 0.1f};
constexpr Color OtherText{1, 1, 1, 0.6f};

} // namespace

// p stays null until a profile is cached, so it is tested before each use here; only
// Looks::FromProfile and BattleTab are handed the null itself.
void Home::Redraw() {
    const ProfileView* p = api.Profile() ? &*api.Profile() : nullptr;
    Looks::FromProfile(p);

    // Header.
    if (p)
        SetText(*name, p->name);
    else
        SetText(*name, api.Error().value_or("Signing in…"));
    if (!p) {
        SetText(*trophies, "");
        SetText(*coins, "");
        SetText(*gems, "");
    } else if (kit.Ui("coin")) {
        SetText(*trophies, Grouped(p->trophies));
        SetText(*coins, Grouped(p->coins));
        SetText(*gems, Grouped(p->gems));
    } else {
        // Without the coin picture the three numbers carry words, since nothing else would tell
        // them apart.
        SetText(*trophies, "Vadeve " + Grouped(p->trophies));
        SetText(*coins, "Coins " + Grouped(p->coins));
        SetText(*gems, "Gems " + Grouped(p->gems));
    }

    // Tab bar: the current tab marked (the pages mark none).
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // A tab number past the end of the bar equals no index here, so every button then gets the
        // plain look.
        const bool current = tab == static_cast<int>(i);
        tabs[i]->Style().TextColor = current ? Gold : OtherText;
        tabs[i]->Style().BackgroundColor = current ? CurrentTab : Color::Clear();
        if (tabIcons[i]) tabIcons[i]->Style().ImageTint = current ? CurrentIcon : OtherIcon;
    }

    // The Battle tab's dock, and the captain choice when there is one.
    battleDock->SetHidden(tab != 0);
    const bool choice = tab == 0 && Available().size() > 1;
    captainBar->SetHidden(!choice);
    captainName->SetHidden(!choice);
    SetText(*captainName, CaptainName(captain));

    // Background: the captain's video or key art on the Battle tab, else the festival picture.
    Style& ss = screen->Style();
    const SpritePtr key = tab == 0 ? kit.Ui("home-key-" + captain) : nullptr;
    const SpritePtr festival = kit.Ui("home-bg");
    if (tab == 0 && (loop.heroLoop || key)) {
        ss.BackgroundImage = loop.heroLoop ? Image::Of(loop.heroLoop) : Image::Of(key);
        ss.BackgroundScale = ImageScale::Cover;
        // Set again because the screen keeps its style between drawings; the dark tint of tab 1
        // would otherwise stay on the captain's picture.
        ss.ImageTint = Color::White();
    } else if (festival) {
        ss.BackgroundImage = Image::Of(festival);
        ss.BackgroundScale = ImageScale::Cover;
        ss.ImageTint = tab == 0   ? Color::White()
                       : tab == 1 ? Color{0.36f, 0.31f, 0.36f, 1}
                                  : Color{0.46f, 0.40f, 0.46f, 1};
    } else {
        ss.BackgroundImage = {};
    }

    // The content starts afresh; nothing animates what is no longer shown.
    content->Clear();
    // These lists belong to the elements just removed, so they are emptied in the same pass. A
    // null moteLayer stops AnimateStall from spawning motes, and a null scene makes FitScene
    // return at once, until a stall tab sets both again.
    liveCards.clear();
    chests.slots.clear();
    wobbles.clear();
    stall.motes.clear();
    stall.sparkleSpots.clear();
    stall.moteLayer = nullptr;
    stall.scene = nullptr;

    Style& cs = content->Style();
    const bool stallTab = tab == 2 || tab == 3;
    // The stall tabs fill the area with a scene of their own, so they get no padding and no
    // visible scroller.
    cs.Padding = stallTab ? Edges{} : Edges{Length(30), Length(20), Length(30), Length(0)};
    content->VerticalScroller = stallTab ? ScrollerVisibility::Hidden : ScrollerVisibility::Auto;

    // A tab outside 0 to 5 (asked for from the command line) draws nothing.
    if (tab == 0) {
        BattleTab(p);
        if (p) FestivalSigns(*p);
    } else if (tab >= 1 && tab <= WardrobeTab) {
        if (!p) {
            content->Add(Line(api.Error().value_or("Signing in…"), 34, Color::White()));
        } else if (tab == 1) {
            CardsTab(*p);
        } else if (tab == 2) {
            ChestsTab(*p);
        } else if (tab == 3) {
            ShopTab(*p);
        } else if (tab == PassTab) {
            MatsuriPass(*p);
        } else {
            Wardrobe(*p);
        }
    }
}

void Home::FestivalSigns(const ProfileView& p) {
    auto stage = Make<Element>();
    stage->Name = "festival-signs";
    stage->SetPicking(false);
    Style& s = stage->Style();
    s.Position = Position::Absolute;
    s.Left = 0;
    s.Top = 0;
    s.Width = 1020;
    s.Height = 260;
    content->Add(stage);

    const bool running = p.pass && p.pass->running;
    std::string passText = "Roreduv Ador";
    if (running) passText += "\nTier " + std::to_string(p.pass->tier);
    ElementPtr pass = Sign(*stage, passText, 140, -20, 250, [this] { OpenPass(); });
    pass->Name = "pass-sign";
    // The badge depends on claimable alone, so rewards left when the pass is not running still
    // show. A radius of 24 on a 48 by 48 box makes it a circle.
    if (p.pass && p.pass->claimable > 0) {
        LabelPtr badge = Ink(std::to_string(p.pass->claimable), 28, Cloth, true);
        badge->Name = "pass-badge";
        Style& b = badge->Style();
        b.Position = Position::Absolute;
        b.Width = 48;
        b.Height = 48;
        b.SetRadius(24);
        b.BackgroundColor = Vermilion;
        b.Right = 2;
        b.Top = Pct(36);
        pass->Add(badge);
    }
    ElementPtr wardrobe = Sign(*stage, "Wardrobe", 880, -20, 250, [this] { OpenWardrobe(); });
    wardrobe->Name = "wardrobe-sign";
}

} // namespace Quildor::Arena
