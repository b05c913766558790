// The home screens' frame: the element tree built once, and Show, Tick, Animate, Back, Toast and
// the tab switches that drive it.
#include "home/Home.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/video/VideoPlayer.h"
#include "hud/CardFace.h"
#include "hud/Hud.h"
#include "meta/MetaApi.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

namespace {

// The three tables share one index, which is also the number ShowTab takes and tab holds: 0 is
// Battle, 1 Cards, 2 Chests and 3 Shop. Reordering them means changing the tab numbers tested in
// Tick, Animate and Back as well.
constexpr std::array<std::string_view, 4> TabNames{"Battle", "Cards", "Chests", "Shop"};
constexpr std::array<std::string_view, 4> WoodIcons{"icon-home", "icon-cards", "icon-chest", "icon-pouch"};
constexpr std::array<std::string_view, 4> TextIcons{"battle", "cards", "chest-lantern", "shop"};

// Characters of a UTF-8 text (not bytes): the toast stays up by what a person reads.
std::size_t Characters(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are left out. "é" is C3 A9: C3 masks to
    // C0 and counts, A9 masks to 80 and does not, which gives one character.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// An icon in the flow of a row.
std::shared_ptr<Element> Placed(std::shared_ptr<Element> e) {
    e->Style().Position = Position::Relative;
    return e;
}

} // namespace

// Builds the whole tree once and leaves it hidden until Show. Children are added from back to
// front, with the fireflies first and the popup and the toast last, so the order of the Add calls
// matters. Where a piece of art is absent, a plainer style takes its place.
Home::Home(Element& root, MetaApi& client, IHandler& owner, CardArt stills, ArtKit& art, Context lent)
    : api(client), handler(owner), cardArt(std::move(stills)), kit(art), context(std::move(lent)) {
    screen = Make<Element>();
    screen->Name = "home";
    Hud::Fill(*screen);
    screen->Style().BackgroundColor = Bg;
    screen->SetHidden(true);
    // No press on the home screens reaches the battle HUD underneath.
    screen->On(PointerEventType::Down, [](PointerEvent& e) { e.StopPropagation(); });
    root.Add(screen);

    // Fireflies, drawn under everything else; their draws come from a generator of their own.
    fireflyLayer = Make<Element>();
    fireflyLayer->Name = "fireflies";
    Hud::Fill(*fireflyLayer);
    fireflyLayer->SetPicking(false);
    ArtRandom flyRng(7);
    // Each fly takes five draws in this order, each in a statement of its own so that the order is
    // fixed. A draw added or moved here changes the look of the flies after it.
    for (std::size_t i = 0; i < flies.size(); ++i) {
        const float size = 16 + 26 * flyRng.Next();
        const float x = flyRng.Next();
        const float y = flyRng.Next();
        const float phase = 6.28f * flyRng.Next();
        const float speed = 0.4f + 0.6f * flyRng.Next();
        // x and y are fractions of the screen, not pixels; Animate multiplies them by the current
        // size, so the swarm fits any screen.
        flyData[i] = {x, y, phase, speed};
        flies[i] = Pic(kit.Soft, size, size);
        // Placed at the origin because Animate moves the fly by translation alone.
        At(*flies[i], 0, 0);
        flies[i]->Style().ImageTint = {1, 0.86f, 0.45f, 1};
        fireflyLayer->Add(flies[i]);
    }
    screen->Add(fireflyLayer);

    // Header: the name, three counts and the menu button.
    auto header = Make<Element>();
    header->Name = "header";
    Style& hs = header->Style();
    hs.Direction = FlexDirection::Row;
    hs.AlignItems = Align::Center;
    hs.JustifyContent = Justify::SpaceBetween;
    hs.Shrink = 0;
    Color nameColor = Color::White(), trophyColor = Gold, coinColor{1, 0.9f, 0.55f, 1}, gemColor = Gem;
    if (SpritePtr paper = kit.Ui("washi-strip")) {
        // Set before the labels and the menu bars are made, since they choose their look by it.
        paperHeader = true;
        hs.Height = 118;
        hs.Margin = {Length(14), Length(18), Length(14), Length(0)};
        hs.Padding.Left = 44;
        hs.Padding.Right = 20;
        hs.BackgroundImage = Image::Of(paper);
        nameColor = trophyColor = coinColor = gemColor = InkColor;
    } else {
        hs.Height = 130;
        hs.Padding.Left = 28;
        hs.Padding.Right = 28;
        hs.BackgroundImage = Image::Of(kit.FadeDown());
        hs.ImageTint = {0.03f, 0.02f, 0.04f, 0.85f};
    }
    // A long name gives way to the counts and the menu button and is cut at its edge: the
    // client's error text, shown here without a profile, is far longer than a line.
    auto nameBox = Make<Element>();
    nameBox->Style().Overflow = Overflow::Hidden;
    nameBox->SetPicking(false);
    name = Ink("…", 40, nameColor, paperHeader);
    name->Name = "name";
    name->Style().TextAnchor = TextAnchor::MiddleLeft;
    nameBox->Add(name);
    header->Add(nameBox);
    auto counts = Make<Element>();
    // The counts and the menu button refuse to shrink, which leaves the name box to give up the
    // width.
    counts->Style().Shrink = 0;
    counts->Style().Direction = FlexDirection::Row;
    counts->Style().AlignItems = Align::Center;
    trophies = Ink("", 34, trophyColor, paperHeader);
    coins = Ink("", 34, coinColor, paperHeader);
    gems = Ink("", 34, gemColor, paperHeader);
    counts->Add(Stat(trophies, "daruma"));
    counts->Add(Stat(coins, "coin"));
    counts->Add(Stat(gems, "gem"));
    header->Add(counts);
    auto menu = Make<Button>("", [this] { ShowMenu(); });
    menu->Name = "menu-button";
    Style& ms = menu->Style();
    ms.Width = 64;
    ms.Height = 64;
    ms.Margin.Left = 22;
    ms.Shrink = 0;
    ms.BackgroundColor = Color::Clear();
    ms.SetBorderWidth(0);
    // Three bars 6 high with gaps of 7 cover 16 to 48 of the button's 64, leaving 16 free above
    // and below.
    for (float top : {16.0f, 29.0f, 42.0f}) {
        auto bar = Make<Element>();
        // A press on a bar must count as a press on the button.
        bar->SetPicking(false);
        Style& bs = bar->Style();
        bs.Position = Position::Absolute;
        bs.Left = 12;
        bs.Right = 12;
        bs.Top = top;
        bs.Height = 6;
        bs.SetRadius(3);
        bs.BackgroundColor = paperHeader ? InkColor : Color::White();
        menu->Add(bar);
    }
    header->Add(menu);
    screen->Add(header);

    // The tab content, refitting the stall whenever its box changes.
    content = Make<ScrollView>();
    content->Name = "tab-content";
    // Takes the height that the header and the tab bar, which do not shrink, leave over.
    content->Style().Grow = 1;
    content->Style().Padding = {Length(30), Length(20), Length(30), Length(0)};
    content->OnGeometryChanged([this](const Engine::Rect&, const Engine::Rect&) { FitScene(); });
    screen->Add(content);

    // Tab bar: wooden with icons when its art exists, else words (with small icons when those exist).
    auto bar = Make<Element>();
    bar->Name = "tab-bar";
    Style& tb = bar->Style();
    tb.Direction = FlexDirection::Row;
    tb.Height = 150;
    tb.Shrink = 0;
    tb.BackgroundColor = {0.07f, 0.035f, 0.04f, 0.94f};
    const SpritePtr wood = kit.Ui("tab-wood");
    // The wooden buttons carry no words, so the board alone is not enough: without icons nobody
    // could tell the tabs apart.
    const bool wooden = wood && kit.Ui(WoodIcons[0]);
    if (wooden) {
        tb.BackgroundImage = Image::Of(wood);
    } else {
        tb.BorderWidth.Top = 3;
        tb.BorderColor.Top = {0.62f, 0.16f, 0.10f, 0.9f};
    }
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const int t = static_cast<int>(i);
        // t is captured by value, so each button keeps its own tab number after the loop has moved
        // on.
        auto button = Make<Button>(wooden ? "" : std::string(TabNames[i]), [this, t] { ShowTab(t); });
        button->Name = "tab-" + std::to_string(i);
        Style& s = button->Style();
        // Growing equally from a width of zero makes the tabs even whatever their words: a bar
        // 1000 wide gives each of the four 250.
        s.Grow = 1;
        s.Width = 0;
        s.BackgroundColor = Color::Clear();
        s.SetBorderWidth(0);
        s.SetRadius(0);
        s.SetMargin(0);
        if (wooden) {
            // The line is drawn on the left of every tab but the first, so it appears only between
            // neighbours.
            if (i > 0) {
                s.BorderWidth.Left = 2;
                s.BorderColor.Left = {0.12f, 0.03f, 0.02f, 0.75f};
            }
            ElementPtr icon = Pic(kit.Ui(WoodIcons[i]), 0, 112);
            Style& is = icon->Style();
            // Replaces the width of 0 given to Pic, so that the icon spans its button from the
            // left edge to the right.
            is.Width = Length::Auto();
            is.Left = 0;
            is.Right = 0;
            is.Top = 18;
            button->Add(icon);
            // Filled only for the wooden bar; the bar with words leaves tabIcons untouched.
            tabIcons[i] = icon;
        } else {
            s.FontStyle = FontStyle::Bold;
            s.TextColor = Color::White();
            // Decided for each tab by itself: one without its small icon shows larger words
            // instead.
            if (SpritePtr small = kit.Ui(TextIcons[i])) {
                s.TextAnchor = TextAnchor::LowerCenter;
                s.Padding.Bottom = 8;
                s.FontSize = 30;
                ElementPtr icon = Pic(small, 0, 84);
                Style& is = icon->Style();
                is.Width = Length::Auto();
                is.Left = 0;
                is.Right = 0;
                is.Top = 6;
                button->Add(icon);
            } else {
                s.FontSize = 38;
            }
        }
        tabs[i] = button;
        bar->Add(button);
    }
    screen->Add(bar);

    // The Battle tab's dock: the captain's name plate over the Battle button.
    battleDock = Make<Element>();
    battleDock->Name = "battle-dock";
    battleDock->SetPicking(false);
    Style& ds = battleDock->Style();
    ds.Position = Position::Absolute;
    ds.Left = 0;
    ds.Right = 0;
    // The tab bar is 150 high, so the dock ends 46 above it.
    ds.Bottom = 196;
    ds.AlignItems = Align::Center;
    ButtonPtr battle;
    if (SpritePtr plaque = kit.Ui("battle-plaque")) {
        battle = Make<Button>("Battle", [this] { handler.Battle(); });
        Style& s = battle->Style();
        s.Width = 800;
        // Keeps the plaque's proportions at a width of 800: a 400 by 100 sprite gives a height of
        // 200. A sprite without width gives 0 rather than a division by zero.
        s.Height = plaque->TexelRect().w > 0 ? 800 * plaque->TexelRect().h / plaque->TexelRect().w : 0.0f;
        s.BackgroundImage = Image::Of(plaque);
        s.BackgroundColor = Color::Clear();
        s.SetBorderWidth(0);
        s.SetRadius(0);
        s.FontSize = 80;
        s.TextColor = Color{1, 0.95f, 0.86f, 1};
        s.OutlineWidth = 1.5f;
        s.OutlineColor = Color{0.35f, 0.06f, 0.04f, 0.9f};
        s.TextShadow = TextShadow{{0, 4}, 3, {0, 0, 0, 0.45f}};
        s.Padding.Left = 30;
    } else {
        battle = Hud::MenuButton("Battle", Hud::EnergyColor, [this] { handler.Battle(); });
    }
    battle->Name = "battle";
    battleDock->Add(battle);
    screen->Add(battleDock);

    captainBar = Make<Element>();
    captainBar->Name = "captain-bar";
    // Only the arrows take presses; the strip between them lets a press through to what lies
    // below.
    captainBar->SetPicking(false);
    Style& cb = captainBar->Style();
    cb.Position = Position::Absolute;
    cb.Left = 0;
    cb.Right = 0;
    cb.Top = Pct(44);
    cb.Direction = FlexDirection::Row;
    cb.JustifyContent = Justify::SpaceBetween;
    cb.Padding.Left = 10;
    cb.Padding.Right = 10;
    captainBar->Add(Arrow("‹", [this] { ChangeCaptain(-1); }));
    captainBar->Add(Arrow("›", [this] { ChangeCaptain(1); }));
    screen->Add(captainBar);

    captainName = Ink("", 54, InkColor, true);
    captainName->Name = "captain-name";
    Style& ns = captainName->Style();
    ns.MinWidth = 340;
    ns.Padding = {Length(60), Length(14), Length(60), Length(16)};
    ns.Margin.Bottom = 12;
    if (SpritePtr paper = kit.Ui("washi-strip")) {
        ns.BackgroundImage = Image::Of(paper);
        ns.BackgroundScale = ImageScale::Cover;
    }
    // The Battle button is already in the dock, so the name goes in at index 0 to stand above it.
    battleDock->Insert(0, captainName);

    // The popup layer: a press on its veil beside what it holds closes it.
    popup = Make<Element>();
    popup->Name = "popup";
    Hud::Fill(*popup);
    Style& ps = popup->Style();
    ps.BackgroundColor = PopupVeil;
    ps.JustifyContent = Justify::Center;
    ps.AlignItems = Align::Center;
    popup->SetHidden(true);
    popup->On(PointerEventType::Down, [this](PointerEvent& e) {
        // Presses on the popup's contents arrive here too, with the pressed element as their
        // target; only a press on the veil itself may close it.
        if (e.Target == popup.get()) popup->SetHidden(true);
    });
    screen->Add(popup);

    toast = Hud::Text("", 36, Color::White());
    toast->Name = "toast";
    Style& ts = toast->Style();
    ts.Position = Position::Absolute;
    ts.Left = 60;
    ts.Right = 60;
    ts.Bottom = 190;
    ts.WhiteSpace = WhiteSpace::Normal;
    ts.Padding = {Length(40), Length(22), Length(40), Length(22)};
    ts.BackgroundColor = {0.13f, 0.07f, 0.12f, 0.92f};
    ts.SetRadius(24);
    // The toast is never hidden, only transparent; Toast and Tick steer its opacity.
    ts.Opacity = 0;
    screen->Add(toast);

    // Subscribed last, when the elements that a profile change redraws have all been made. The
    // token is kept for the destructor.
    changedToken = api.SubscribeChanged([this](const ProfileView&) { ProfileChanged(); });
}

Home::~Home() {
    // The subscription and the buttons' handlers hold this object's address, so both the callback
    // and the tree must be gone before the members are.
    api.UnsubscribeChanged(changedToken);
    if (screen) screen->RemoveFromParent();
}

// The label is made by the caller, which keeps it to change its text later; this only sets it in a
// row. Without the icon's art the row holds the label alone.
Home::ElementPtr Home::Stat(LabelPtr& label, std::string_view icon) {
    auto row = Make<Element>();
    row->Style().Direction = FlexDirection::Row;
    row->Style().AlignItems = Align::Center;
    row->Style().Margin.Left = 24;
    if (SpritePtr sprite = kit.Ui(icon)) {
        ElementPtr pic = Placed(Pic(sprite, 64, 64));
        pic->Style().Margin.Right = 6;
        row->Add(pic);
    }
    row->Add(label);
    return row;
}

void Home::ProfileChanged() {
    // Each reply that carries a profile is a new profile: the chest countdowns count from now.
    fetchedAt = Now();
    Redraw();
}

double Home::Now() const {
    return context.Clock.Now();
}

bool Home::Visible() const {
    return !screen->Hidden();
}

// Header, tabs, popup and toast are all children of screen, so moving its edges insets them
// together.
void Home::Inset(float left, float top, float right, float bottom) {
    Style& s = screen->Style();
    s.Left = left;
    s.Top = top;
    s.Right = right;
    s.Bottom = bottom;
}

void Home::Show(bool show, std::optional<std::string> serverUrl) {
    // Without a value the address from an earlier call stays in use.
    if (serverUrl) server = std::move(*serverUrl);
    screen->SetHidden(!show);
    if (show) {
        StartLoop();
        Redraw();
        // Asked for on each Show for as long as there is no catalog, so a load that brought
        // nothing is tried again the next time.
        if (!api.Catalog()) api.LoadCatalog();
    }
    // Tested after StartLoop has had its turn. Hiding only pauses the clip, so the next Show goes
    // on from the same place instead of starting over.
    if (loop.player) {
        if (!show)
            loop.player->Pause();
        else if (loop.texture)
            loop.player->Play();
    }
}

void Home::Tick(float dt) {
    // Runs before the visibility check, so a toast keeps fading while the home screens are hidden.
    // Opacity stays at 1 until the last 0.4 seconds: with 0.2 left it is 0.5, and a step past zero
    // is clamped to 0.
    if (toastT > 0) {
        toastT -= dt;
        toast->Style().Opacity = std::clamp(toastT / 0.4f, 0.0f, 1.0f);
    }
    // From here on everything rests while hidden, the polling of a pending order included.
    if (!Visible()) return;
    WalletTick(dt);
    Animate(dt);
    if (tab == 2) UpdateChestTimers();
    if (shop.pendingOrder) {
        shop.pollT -= dt;
        if (shop.pollT <= 0) {
            // Rewound before the request goes out, so the next poll comes two seconds on whether
            // or not this one has been answered.
            shop.pollT = 2;
            // A copy, because pendingOrder may have changed by the time the reply comes;
            // OrderPolled is told which order the status belongs to.
            const std::string order = *shop.pendingOrder;
            api.OrderStatus(order, Guard([this, order](const std::optional<std::string>& status) {
                                OrderPolled(order, status);
                            }));
        }
    }
}

void Home::Animate(float dt) {
    flyT += dt;
    const Engine::Vec2 size = screen->Size();
    // Without a usable width the flies stay where they are; the second test also shuts out
    // infinity.
    if (size.x > 0 && std::isfinite(size.x)) {
        const float dim = tab == 0 ? 0.95f : 0.4f;
        for (std::size_t i = 0; i < flies.size(); ++i) {
            const auto [x, y, phase, speed] = flyData[i];
            // The fly rises slowly and comes in again at the bottom. With y 0.1, speed 1 and flyT
            // 10, c is 0.1 - 0.18 = -0.08; taking off its floor of -1 gives 0.92, which places the
            // fly at 0.2 + 0.72 * 0.92, about 0.86 of the height.
            float c = y - 0.018f * speed * flyT;
            c = std::clamp(c - std::floor(c), 0.0f, 1.0f);
            Style& s = flies[i]->Style();
            s.SetTranslate(size.x * (x + 0.035f * std::sin(phase + speed * flyT * 0.7f)),
                           size.y * (0.2f + 0.72f * c));
            // The pulse runs between 0.3 and 1 before dimming, so a fly shows at 0.285 to 0.95 on
            // the Battle tab and at 0.12 to 0.4 behind the others.
            s.Opacity = (0.3f + 0.7f * std::abs(std::sin(phase + speed * flyT * 1.4f))) * dim;
        }
    }
    for (const auto& face : liveCards) face->Animate(dt, 1);
    AnimateHero(dt);
    if (tab != 1) AnimateStall(dt);
    if (reveal) UpdateReveal(dt);
}

void Home::Toast(std::string_view text) {
    toast->SetText(std::string(text));
    // Thirty characters a second plus 2.5 seconds: a text of 45 characters stays for 1.5 + 2.5 = 4
    // seconds, the fade included. A new toast replaces the text and the time of the one still up.
    toastT = static_cast<float>(Characters(text)) / 30 + 2.5f;
    // Set here as well, so the toast shows without waiting for the next Tick.
    toast->Style().Opacity = std::clamp(toastT / 0.4f, 0.0f, 1.0f);
}

void Home::ShowTab(int t) {
    tab = t;
    // Cleared before the redraw, so the new tab is not drawn with the old selection. Pressing the
    // current tab again clears it too.
    selected.reset();
    Redraw();
}

void Home::ShowTabForCheck(int t) {
    ShowTab(t);
}

// Undoes one step per call: an open wallet closes first and the tab stays, and the next call
// returns to Battle. False means there was nothing to undo here, and the caller may act on the
// press itself.
bool Home::Back() {
    if (wallet.mode != WalletClosed) {
        CloseWallet();
        return true;
    }
    if (tab == 0) return false;
    ShowTab(0);
    return true;
}

} // namespace Quildor::Arena
