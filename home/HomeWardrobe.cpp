// The wardrobe page: the stage with the player's look and whatever is tried on, the try-on strip
// with its action, the shelf tabs, the emote wheel, the item grid, and wearing and buying.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SettingsStore.h"
#include "engine/ui/Label.h"
#include "home/Home.h"
#include "hud/CardFace.h"
#include "hud/Hud.h"
#include "meta/MetaApi.h"
#include "render/ArtKit.h"
#include "render/Looks.h"
#include "sim/Cards.h"
#include "sound/Sound.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

namespace {

// Draws the wardrobe page and carries out what the player picks there. Wardrobe rebuilds the page
// from the service's last view and from two pieces of local state: wardrobeKind, the open shelf,
// and `trying`, the id of the captain or item being tried on. A tap on a tile only changes
// `trying` and redraws, so that the stage and the strip show the piece without sending anything.
// Wearing, placing an emote and buying go through the service, and their answers arrive later in
// callbacks, which therefore hold copies of the ids and items they need.
constexpr Color Muted{0.3f, 0.2f, 0.25f, 1};

// Such items are earned rather than bought, so ItemAction and TileStatus test for this before they
// look at a price.
bool FromThePass(const CosmeticView& c) {
    return c.source == "pass-free" || c.source == "pass-premium";
}

// The captain a look wears; an empty one stands for the kitsune.
std::string WornCaptain(const LookView& look) {
    return look.captain.empty() ? "kitsune" : look.captain;
}

} // namespace

// `trying` holds either a captain's id or an item's, and this test tells them apart. It also keeps
// out captains that the service names but this build does not have.
bool Home::IsCaptain(std::string_view id) {
    return std::find(CaptainIds.begin(), CaptainIds.end(), id) != CaptainIds.end();
}

// Draws twice: at once with what is already known, and again when the fresh view arrives, unless
// the player has moved to another tab by then. A failure only shows a toast and leaves the page as
// it was.
void Home::OpenWardrobe() {
    tab = WardrobeTab;
    trying.reset();
    Redraw();
    api.Wardrobe(Guard([this](std::optional<WardrobeView> w) {
        if (!w)
            Toast(api.Error().value_or(""));
        else if (tab == WardrobeTab)
            Redraw();
    }));
}

void Home::Wardrobe(const ProfileView& p) {
    ElementPtr page = Page();
    TitleStrip(*page, "Festival Wardrobe",
               "Your opponent sees what you wear. Card portraits stay in your hand.");
    const std::optional<WardrobeView>& w = api.WardrobeNow();
    // Until a first view has arrived there is nothing to list, so the page ends with this line.
    if (!w) {
        page->Add(Line("Opening the wardrobe…", 34, Cloth, 60));
        return;
    }
    // The wardrobe's look comes first, then the profile's; with neither, an empty look leaves the
    // defaults to the code below.
    const LookView look = w->look ? *w->look : p.look ? *p.look : LookView{};
    // Null when nothing is tried on, and also when a captain is, unless an item has the same id.
    // It points into the view, so it serves for this drawing only and must not be kept in a
    // callback.
    const CosmeticView* item = FindItem(*w, trying);
    Stage(*page, *w, look, item);
    ShelfTabs(*page);
    if (wardrobeKind == "emote") EmoteWheel(*page, look, item);
    ItemGrid(*page, *w, look);
}

// Composes the scene from back to front: floor light, hall, captain, hanging lanterns, then a
// tried emote, keepsake or portrait card, and the strip last. The order in which elements are
// added is the order in which they overlap.
void Home::Stage(Element& page, const WardrobeView&, const LookView& look, const CosmeticView* item) {
    auto stage = Make<Element>();
    stage->Name = "stage";
    Style& ss = stage->Style();
    ss.Width = 1080;
    ss.Height = 820;
    ss.Overflow = Overflow::Hidden;
    page.Add(stage);

    // A tried captain wins, then the captain a tried costume belongs to, then the look's own; if
    // the look names none, the captain stored on this phone is shown.
    std::string shown;
    if (trying && IsCaptain(*trying))
        shown = *trying;
    else if (item && item->kind == "costume")
        shown = item->target;
    else
        shown = look.captain.empty() ? captain : look.captain;
    // A tried hall or lantern replaces just its own part of the scene, and the rest stays as worn.
    const std::string skin = item && item->kind == "hall" ? item->id : look.hall;
    const std::string theme = item && item->kind == "lantern" ? item->id : look.lantern;
    const Color glow = Looks::Glow(theme);

    ElementPtr floor = Pic(kit.Soft, 1240, 440);
    floor->Style().BackgroundScale = ImageScale::Stretch;
    At(*floor, -80, 470);
    floor->Style().ImageTint = glow;
    floor->Style().Opacity = 0.42f;
    stage->Add(floor);
    Wobble& breath = Wob(Glow(*stage, 400, 430, 760, glow, 0.26f), 0.8f, 0);
    breath.opacity = 0.26f;
    breath.opacityAmp = 0.05f;

    if (SpritePtr hall = Looks::Hall(kit, skin); hall && hall->TexelRect().w > 0) {
        // Keeps the picture's proportions at a width of 600 and its foot at 690: a 300 by 200
        // picture becomes 400 high and starts at 290. The width is checked above because it is the
        // divisor.
        const float h = 600 * hall->TexelRect().h / hall->TexelRect().w;
        ElementPtr pic = Pic(hall, 600, h);
        pic->Name = "stage-hall";
        At(*pic, 100, 690 - h);
        stage->Add(pic);
    }
    if (SpritePtr figure = kit.Ui("hud-captain-" + shown)) {
        ElementPtr pic = Pic(figure, 430, 535);
        pic->Name = "stage-captain";
        At(*pic, 590, 250);
        // The pivot is at the feet, so the figure sways without sliding over the floor.
        Pivot(*pic, 50, 100);
        stage->Add(pic);
        Wob(pic, 1.4f, 0.3f).rotAmp = 0.8f;
    }
    // The same lantern hangs left and right; x also goes into the wobbles, so that the two do not
    // move in step.
    for (float x : {70.0f, 1010.0f}) {
        Wobble& light = Wob(Glow(*stage, x, 170, 320, glow, 0.5f), 7, x);
        light.opacity = 0.46f;
        light.opacityAmp = 0.1f;
        light.flicker = true;
        auto holder = Make<Element>();
        holder->SetPicking(false);
        Style& hs = holder->Style();
        hs.Position = Position::Absolute;
        At(*holder, x - 55, 0);
        hs.Width = 110;
        hs.Height = 250;
        // String and lantern share this holder and its pivot at the top, so they swing as one
        // piece.
        Pivot(*holder, 50, 0);
        auto string = Make<Element>();
        string->SetPicking(false);
        Style& st = string->Style();
        st.Position = Position::Absolute;
        // Centred in the holder: 53 on each side of a width of 4 makes 110. The string is 80 long
        // and the lantern starts at 74, so the two overlap without a gap.
        At(*string, 53, 0);
        st.Width = 4;
        st.Height = 80;
        st.BackgroundColor = Rope;
        holder->Add(string);
        ElementPtr lantern = Pic(Looks::Lantern(kit, theme, true), 110, 167);
        lantern->Name = "stage-lantern";
        At(*lantern, 0, 74);
        holder->Add(lantern);
        stage->Add(holder);
        Wob(holder, 1.25f, x * 0.01f).rotAmp = 3;
    }
    if (item && (item->kind == "emote" || item->kind == "keepsake")) {
        Glow(*stage, 800, 170, 360, LanternLight, 0.5f);
        ElementPtr pic = Pic(kit.Ui(item->id), 230, 230);
        pic->Name = "stage-item";
        At(*pic, 685, 50);
        stage->Add(pic);
        Wob(pic, 2.6f, 0).rotAmp = 4;
    }
    if (item && item->kind == "portrait") {
        // The portrait's card comes from the service: one this build lacks shows no card.
        if (const Sim::CardDef* def = Sim::Cards::Find(item->target)) {
            auto face = std::make_shared<CardFace>(300, 390, kit);
            // The item's id picks the portrait to show; cardArt may be unset, and the face is then
            // given no art.
            face->Set(def->Index, kit, cardArt ? cardArt(def->Index) : nullptr, item->id);
            face->El->Name = "stage-card";
            Style& fs = face->El->Style();
            fs.Position = Position::Absolute;
            At(*face->El, 70, 250);
            fs.Rotate = Deg(-5);
            stage->Add(face->El);
            // Shares ownership of the face, so that it outlives this block.
            liveCards.push_back(face);
        }
    }
    TryOnStrip(*stage, look, item, shown);
}

// Names what is on the stage and offers the one action that fits it. The button stays null where
// there is nothing to do, and then none is added.
void Home::TryOnStrip(Element& stage, const LookView& look, const CosmeticView* item,
                      const std::string& captainNow) {
    auto strip = Make<Element>();
    strip->Name = "try-on";
    Style& s = strip->Style();
    s.Position = Position::Absolute;
    At(*strip, 30, 670);
    s.Width = 1020;
    s.Height = 140;
    s.Direction = FlexDirection::Row;
    s.AlignItems = Align::Center;
    s.Padding.Left = 46;
    s.Padding.Right = 26;
    if (SpritePtr paper = kit.Ui("washi-strip")) {
        s.BackgroundImage = Image::Of(paper);
        s.BackgroundScale = ImageScale::Cover;
    } else {
        s.BackgroundColor = Cloth;
    }

    std::string name, status;
    ButtonPtr button;
    if (trying && IsCaptain(*trying)) {
        name = CaptainName(*trying);
        // WornCaptain counts an empty look as the kitsune, so trying the kitsune on such a look
        // offers no button.
        if (WornCaptain(look) == *trying) {
            status = "On your hall";
        } else {
            status = "Free to choose";
            // The id is copied because `trying` may have changed or been reset by the time the
            // button is pressed.
            button =
                SmallButton("Stand on my hall", Hud::EnergyColor, [this, id = *trying] { WearCaptain(id); });
        }
    } else if (item) {
        name = item->name;
        std::tie(status, button) = ItemAction(look, *item);
    } else {
        name = CaptainName(captainNow) + " on your hall";
        status = "Tap anything below to try it on";
    }

    auto words = Make<Element>();
    words->SetPicking(false);
    Style& ws = words->Style();
    // With no width of its own but room to grow, the text takes just what the button leaves, and a
    // long status wraps instead of pushing the button out.
    ws.Width = 0;
    ws.Grow = 1;
    ws.Shrink = 1;
    LabelPtr nameLine = Ink(std::move(name), 38, InkColor, true);
    nameLine->Name = "try-on-name";
    nameLine->Style().TextAnchor = TextAnchor::MiddleLeft;
    words->Add(nameLine);
    LabelPtr statusLine = Ink(std::move(status), 26, Vermilion, true);
    statusLine->Name = "try-on-status";
    statusLine->Style().TextAnchor = TextAnchor::MiddleLeft;
    statusLine->Style().WhiteSpace = WhiteSpace::Normal;
    words->Add(statusLine);
    strip->Add(words);
    if (button) {
        button->Name = "try-on-action";
        button->Style().Margin.Left = 16;
        button->Style().Margin.Top = 0;
        button->Style().Margin.Bottom = 0;
        button->Style().Shrink = 0;
        strip->Add(button);
    }
    stage.Add(strip);
}

// Chooses the status line and the button for a tried item. The first matching case decides, so the
// order matters: an item that is not ready offers nothing, whatever else is true of it, and prices
// are reached only by items that are neither owned nor from the pass.
std::pair<std::string, Home::ButtonPtr> Home::ItemAction(const LookView&, const CosmeticView& c) {
    // The buttons' actions run after this drawing, when the view that c points into may have been
    // replaced, so they work on a copy.
    const CosmeticView item = c;
    if (!c.ready) return {"Coming soon: its art is being painted", nullptr};
    if (c.kind == "keepsake")
        return {c.owned ? "Yours: proof you were at this season's festival" : "From the Roreduv Ador",
                nullptr};
    // An owned emote gets no button, since it needs a place: EmoteWheel takes the tap that puts it
    // there.
    if (c.owned && c.kind == "emote")
        return {c.worn ? "On your wheel. Tap a place on the wheel to move it"
                       : "Tap a place on your wheel to put it there",
                nullptr};
    if (c.owned && c.worn) {
        // Only a portrait can be taken off, by wearing an empty id on its card; other kinds are
        // changed by wearing something else.
        if (c.kind != "portrait") return {"You are wearing this", nullptr};
        return {"On your " + Hud::ShortName(c.target) + " card",
                SmallButton("Take off", Muted, [this, item] { Wear("portrait", "", item.target); })};
    }
    if (c.owned) {
        auto wear = [this, item] { Wear(item.kind, item.id, item.target); };
        if (c.kind == "portrait")
            return {"A painted portrait for your hand and collection",
                    SmallButton("Use on " + Hud::ShortName(c.target), Hud::EnergyColor, wear)};
        return {"Yours", SmallButton("Wear", Hud::EnergyColor, wear)};
    }
    if (FromThePass(c))
        return {c.source == "pass-free" ? "A Roreduv Ador reward" : "A premium Roreduv Ador reward",
                SmallButton("See the pass", Muted, [this] { OpenPass(); })};
    auto buy = [this, item] { ConfirmBuy(item); };
    // Gems go first when both prices are set: 200 gems and 5,000 coins sell for 200 gems.
    // ConfirmBuy and TileStatus choose the same way, and the three have to agree.
    if (c.priceGems > 0)
        return {Grouped(c.priceGems) + " gems",
                SmallButton("Buy · " + Grouped(c.priceGems) + " gems", Hud::EnergyColor, buy)};
    if (c.priceCoins > 0)
        return {Grouped(c.priceCoins) + " coins",
                SmallButton("Buy · " + Grouped(c.priceCoins) + " coins", Hud::EnergyColor, buy)};
    // Not owned, not from the pass and without a price: there is nothing to say or to offer.
    return {"", nullptr};
}

void Home::ShelfTabs(Element& page) {
    auto row = Make<Element>();
    row->Name = "shelf-tabs";
    Style& rs = row->Style();
    rs.Direction = FlexDirection::Row;
    rs.Width = 1040;
    rs.JustifyContent = Justify::SpaceAround;
    rs.Margin.Top = 10;
    rs.Padding.Top = 10;
    rs.Padding.Bottom = 6;
    rs.BackgroundColor = {0.07f, 0.035f, 0.04f, 0.72f};
    rs.SetRadius(18);
    for (const auto& [kind, title] : Shelves) {
        const bool open = wardrobeKind == kind;
        auto shelf = Make<Element>();
        shelf->Name = "shelf-" + std::string(kind);
        Style& s = shelf->Style();
        s.AlignItems = Align::Center;
        s.Padding = {Length(12), Length(10), Length(12), Length(6)};
        shelf->Add(Hud::Text(std::string(title), 34, open ? Gold : Color{1, 0.93f, 0.82f, 0.7f}));
        auto bar = Make<Element>();
        bar->SetPicking(false);
        Style& bs = bar->Style();
        bs.Width = 70;
        bs.Height = 6;
        bs.Margin.Top = 8;
        bs.SetRadius(3);
        // A closed shelf keeps a transparent bar, so that all titles stand at the same height.
        bs.BackgroundColor = open ? Color{0.85f, 0.22f, 0.12f, 1} : Color::Clear();
        shelf->Add(bar);
        shelf->OnClick([this, kind = std::string(kind)] {
            wardrobeKind = kind;
            // Without this the stage would go on showing a piece from the shelf just left.
            trying.reset();
            Redraw();
        });
        row->Add(shelf);
    }
    page.Add(row);
}

// Draws the four places of the wheel. They take taps only while an owned emote is tried on;
// otherwise the wheel just shows what it holds.
void Home::EmoteWheel(Element& page, const LookView& look, const CosmeticView* item) {
    const bool placing = item && item->kind == "emote" && item->owned;
    page.Add(placing ? Line("Tap a place for " + item->name, 30, LanternLight, 22)
                     : Line("Your emote wheel", 30, Cloth, 22));
    auto row = Make<Element>();
    row->Name = "emote-wheel";
    row->Style().Direction = FlexDirection::Row;
    row->Style().Margin.Top = 10;
    for (int i = 0; i < 4; ++i) {
        auto place = Make<Element>();
        place->Name = "wheel-" + std::to_string(i);
        Style& s = place->Style();
        s.Width = 150;
        s.Height = 150;
        s.Margin.Left = 14;
        s.Margin.Right = 14;
        s.SetRadius(75);
        s.BackgroundColor = {0.08f, 0.04f, 0.05f, 0.75f};
        s.SetBorderWidth(3);
        s.SetBorderColor(placing ? Color{1, 0.72f, 0.4f, 0.85f} : Color{1, 0.85f, 0.6f, 0.25f});
        const auto slot = static_cast<std::size_t>(i);
        // The look may list fewer than four emotes or leave a place empty; either way the place is
        // drawn without a picture.
        if (slot < look.emotes.size() && !look.emotes[slot].empty()) {
            ElementPtr pic = Pic(kit.Ui(look.emotes[slot]), 124, 124);
            pic->Name = "wheel-emote";
            At(*pic, 10, 10);
            place->Add(pic);
        }
        if (placing) {
            place->OnClick([this, id = item->id, i] {
                // Calls Equip directly rather than through Wear, because the tapped place has to
                // go along. After a success `trying` is cleared, which ends the placing and
                // returns the wheel to its plain state.
                api.Equip("emote", id, Guard([this](std::optional<WardrobeView> w) {
                              if (!w) {
                                  Toast(api.Error().value_or(""));
                                  return;
                              }
                              if (Sfx) Sfx(Sound::Pick, 0.7f);
                              trying.reset();
                              Redraw();
                          }),
                          i, "");
            });
        }
        row->Add(place);
    }
    page.Add(row);
}

// Puts default items first, then owned ones, then those ready to get, and unfinished ones last.
// The sort is stable, so within each group the service's order is kept.
std::vector<const CosmeticView*> Home::ShelfOrder(std::vector<const CosmeticView*> items) {
    const auto rank = [](const CosmeticView* c) {
        return c->source == "default" ? 0 : c->owned ? 1 : c->ready ? 2 : 3;
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](const CosmeticView* a, const CosmeticView* b) { return rank(a) < rank(b); });
    return items;
}

// Fills the open shelf. The captain shelf is the special one: it shows captains first, then
// costumes in the same grid, and keepsakes in a row of their own below.
void Home::ItemGrid(Element& page, const WardrobeView& w, const LookView& look) {
    ElementPtr grid = Row();
    grid->Name = "item-grid";
    grid->Style().Width = 1040;
    grid->Style().Margin.Top = 18;
    page.Add(grid);
    const bool captains = wardrobeKind == "captain";
    if (captains) {
        std::vector<std::string> ids(CaptainIds.begin(), CaptainIds.end());
        // The service's list, when there is one, replaces the built-in list rather than adding to
        // it.
        if (w.captains) ids = *w.captains;
        for (const std::string& id : ids) {
            // The captain is stored, names the hero's video files and goes online: only ours.
            if (!IsCaptain(id)) {
                Engine::Log("Quildor home: the wardrobe offers the captain \"" + id +
                            "\", which this build lacks; left out");
                continue;
            }
            const bool worn = WornCaptain(look) == id;
            grid->Add(ItemTile(kit.Ui("hud-captain-" + id), CaptainName(id), worn ? "On your hall" : "Free",
                               worn, trying == id, [this, id] { Try(id); }));
        }
    }
    // These point into the view's items and are good for this call only, which is why the tap
    // actions below copy the id.
    std::vector<const CosmeticView*> shelf, keepsakes;
    if (w.items) {
        for (const CosmeticView& c : *w.items) {
            if (c.kind == wardrobeKind || (captains && c.kind == "costume")) shelf.push_back(&c);
            if (captains && c.kind == "keepsake") keepsakes.push_back(&c);
        }
    }
    shelf = ShelfOrder(std::move(shelf));
    for (const CosmeticView* c : shelf) {
        grid->Add(ItemTile(
            Looks::Picture(kit, c->kind, c->id), c->name, TileStatus(*c), c->worn, trying == c->id,
            [this, id = c->id] { Try(id); }, c->kind == "portrait"));
    }
    if (!keepsakes.empty()) {
        page.Add(Line("Keepsakes", 36, Gold, 30));
        ElementPtr row = Row();
        row->Name = "keepsakes";
        row->Style().Width = 1040;
        // Keepsakes are never marked as worn, so they get no stamp.
        for (const CosmeticView* c : keepsakes) {
            ElementPtr tile = ItemTile(Looks::Picture(kit, c->kind, c->id), c->name,
                                       c->owned ? "Yours" : "Roreduv Ador tier 10", false, trying == c->id,
                                       [this, id = c->id] { Try(id); });
            // One not won yet is its dark silhouette.
            if (!c->owned) tile->Find("pic")->Style().ImageTint = {0.1f, 0.06f, 0.08f, 0.85f};
            row->Add(tile);
        }
        page.Add(row);
    }
    // The captain shelf is left out, as its captains are not counted in `shelf`.
    if (shelf.empty() && !captains) page.Add(Line("Nothing here yet", 30, Cloth, 20));
}

// Builds one tile with two independent marks: `worn` brightens the status and adds the stamp,
// `tried` changes background, border and glow. A tall picture is 150 wide instead of 190 at the
// same height.
Home::ElementPtr Home::ItemTile(SpritePtr pic, std::string name, std::string status, bool worn, bool tried,
                                std::function<void()> onTap, bool tall) {
    auto tile = Make<Element>();
    tile->Name = "item";
    Style& s = tile->Style();
    s.Width = 230;
    s.Height = 300;
    s.Margin = {Length(8), Length(10), Length(8), Length(10)};
    s.AlignItems = Align::Center;
    s.SetRadius(22);
    s.BackgroundColor = tried ? Color{0.24f, 0.11f, 0.08f, 0.9f} : Color{0.08f, 0.04f, 0.06f, 0.78f};
    s.SetBorderWidth(3);
    s.SetBorderColor(tried ? Color{1, 0.74f, 0.42f, 0.9f} : Color{1, 0.85f, 0.6f, 0.08f});

    ElementPtr glow = Pic(kit.Soft, 230, 230);
    At(*glow, 0, -14);
    glow->Style().ImageTint = LanternLight;
    glow->Style().Opacity = tried ? 0.45f : 0.16f;
    tile->Add(glow);
    ElementPtr picture = Pic(std::move(pic), tall ? 150.0f : 190.0f, 190);
    // ItemGrid finds the picture by this name to darken keepsakes not won yet, so the two must
    // change together.
    picture->Name = "pic";
    // Keeps the picture in the column's flow, so that the name and the status line up below it
    // instead of under it.
    picture->Style().Position = Position::Relative;
    picture->Style().Margin.Top = 10;
    tile->Add(picture);
    LabelPtr nameLine = Hud::Text(std::move(name), 23, Cloth);
    nameLine->Name = "item-name";
    Style& ns = nameLine->Style();
    ns.WhiteSpace = WhiteSpace::Normal;
    ns.Margin.Top = 4;
    ns.Padding.Left = 8;
    ns.Padding.Right = 8;
    tile->Add(nameLine);
    LabelPtr statusLine =
        Hud::Text(std::move(status), 21, worn ? LanternLight : Color{1, 0.9f, 0.76f, 0.65f});
    statusLine->Name = "item-status";
    statusLine->Style().Margin.Top = 2;
    tile->Add(statusLine);
    if (worn) {
        if (SpritePtr stamp = kit.Ui("stamp")) {
            ElementPtr mark = Pic(stamp, 62, 62);
            At(*mark, 160, 6);
            mark->Style().Rotate = Deg(12);
            tile->Add(mark);
        }
    }
    tile->OnClick(std::move(onTap));
    return tile;
}

// The first match wins: an owned item shows no price, and a pass item names the pass even if it
// has one.
std::string Home::TileStatus(const CosmeticView& c) {
    if (c.worn) return c.kind == "emote" ? "On your wheel" : "Wearing";
    if (c.owned) return "Yours";
    if (!c.ready) return "Coming soon";
    if (FromThePass(c)) return "Roreduv Ador";
    if (c.priceGems > 0) return Grouped(c.priceGems) + " gems";
    if (c.priceCoins > 0) return Grouped(c.priceCoins) + " coins";
    return "";
}

// A second tap on the same tile takes the piece off again. Nothing is sent; the choice lives in
// `trying` alone.
void Home::Try(const std::string& id) {
    if (trying == id)
        trying.reset();
    else
        trying = id;
    Redraw();
}

// Returns the first item with this id, or null when there is no id, no item list or no match.
const CosmeticView* Home::FindItem(const WardrobeView& w, const std::optional<std::string>& id) {
    if (!id || !w.items) return nullptr;
    for (const CosmeticView& c : *w.items)
        if (c.id == *id) return &c;
    return nullptr;
}

// Asks the service to put a piece on. An empty id takes off what the card wears; `card` matters
// for portraits, and other callers may pass it empty. The place is fixed at 0, since emotes are
// placed by EmoteWheel.
void Home::Wear(const std::string& kind, const std::string& id, const std::string& card) {
    api.Equip(kind, id, Guard([this](std::optional<WardrobeView> w) {
                  if (!w)
                      Toast(api.Error().value_or(""));
                  else if (Sfx)
                      Sfx(Sound::Pick, 0.7f);
              }),
              0, card);
}

void Home::WearCaptain(const std::string& id) {
    // Checked before anything is stored, so an unknown id reaches neither the settings nor the
    // service.
    if (!IsCaptain(id)) {
        Engine::Log("Quildor home: no captain \"" + id + "\" to wear");
        return;
    }
    // The phone's own choice is made first and does not wait for the service: if Wear fails, a
    // toast tells of it and the captain stays chosen here.
    captain = id;
    context.Settings.SetString("captain", id);
    // A failed write is logged by the store; the choice holds for this run all the same.
    (void)context.Settings.Save();
    StartLoop(true);
    Wear("captain", id, "");
}

// Shows the price and what a tap will do, all worked out when the sheet opens. With 150 gems
// against a price of 200, the button says "Get gems", the note says "You have 150 gems." and the
// tap leads to another tab.
void Home::ConfirmBuy(const CosmeticView& c) {
    const bool inGems = c.priceGems > 0;
    const int64_t price = inGems ? c.priceGems : c.priceCoins;
    const std::string unit = inGems ? "gems" : "coins";
    const ProfileView* p = api.Profile() ? &*api.Profile() : nullptr;
    // Without a profile the balance is unknown; it is set equal to the price, so the purchase can
    // be tried and the service decides.
    const int64_t balance = p ? (inGems ? p->gems : p->coins) : price;
    const bool afford = balance >= price;
    std::string action = afford   ? "Buy for " + Grouped(price) + " " + unit
                         : inGems ? "Get gems"
                                  : "Not enough coins";
    std::string note = afford ? "A fixed price. It only changes how things look, never how a match plays."
                              : "You have " + Grouped(balance) + " " + unit + ".";
    Sheet(
        Looks::Picture(kit, c.kind, c.id), c.name, Grouped(price) + " " + unit, std::move(action),
        [this, c, afford, inGems] {
            // The sheet closes in every case; when coins are short, closing it is all the button
            // does.
            CloseSheet();
            if (afford) {
                api.BuyItem(c.id, Guard([this, c](std::optional<WardrobeView> w) {
                                if (!w) {
                                    Toast(api.Error().value_or(""));
                                    return;
                                }
                                if (Sfx) Sfx(Sound::Sparkle, 0.9f);
                                // Halls, lanterns and portraits are put on as soon as they are
                                // bought, with the target telling which card a portrait goes to.
                                // Other kinds are only announced, such as an emote, which still
                                // needs a place on the wheel.
                                if (c.kind == "hall" || c.kind == "lantern" || c.kind == "portrait")
                                    Wear(c.kind, c.id, c.target);
                                else
                                    Toast(c.name + " is yours");
                            }));
            } else if (inGems) {
                ShowTab(3);
            }
        },
        std::move(note));
}

} // namespace Quildor::Arena
