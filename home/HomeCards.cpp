// The Cards tab: the battle deck and the collection as card tiles, the detail plate of the
// selected card with its upgrade, the swap of a collection card into the deck, and the one-line
// description of a card.
#include <algorithm>
#include <vector>

#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "home/Home.h"
#include "hud/CardFace.h"
#include "hud/Hud.h"
#include "meta/MetaApi.h"
#include "render/ArtKit.h"
#include "sim/CardDef.h"
#include "sim/Cards.h"

namespace Quildor::Arena {

using namespace Engine::Ui;
using Sim::CardDef;
using Sim::Cards;

namespace {

// Builds the Cards tab from a profile and turns taps on its tiles into selection changes, deck
// swaps and upgrades. One optional id, selected, is the shared state: it drives the hint, the
// raised tile and the detail plate. A selected card outside the deck arms the swap, so the next
// tap on a deck card sends a new deck through api. Decks and levels are not changed locally; the
// service answers, and the tab is drawn from the profile it returns.
constexpr float TileW = 210;
constexpr Color Amber{1, 0.75f, 0.35f, 1};
constexpr Color Green{0.45f, 0.95f, 0.5f, 1};

bool InDeck(const ProfileView& p, std::string_view id) {
    return std::find(p.deck.begin(), p.deck.end(), id) != p.deck.end();
}

std::string RarityName(Sim::Rarity r) {
    switch (r) {
        case Sim::Rarity::Rare:
            return "Rare";
        case Sim::Rarity::Epic:
            return "Epic";
        case Sim::Rarity::Legendary:
            return "Legendary";
        // Common shares the final return, so a value outside the enumerators reads as Common too.
        case Sim::Rarity::Common:
            break;
    }
    return "Common";
}

std::string KindName(Sim::CardKind k) {
    switch (k) {
        case Sim::CardKind::Building:
            return "Building";
        case Sim::CardKind::Spell:
            return "Spell";
        case Sim::CardKind::Unit:
            break;
    }
    return "Unit";
}

} // namespace

// The first matching rule wins: a spawner is described by what it sends out whatever its targets
// are, and BuildingsOnly is tested before Air. A card without Unit data falls back to ground only.
// A flying unit with no spawns, Air among its targets and Count 3 gives "Flies. Hits ground and
// air. Comes as 3."
std::string Home::CardText(const CardDef& def) {
    if (def.Kind == Sim::CardKind::Spell) return "Spell. Hits ground and air.";
    const bool flies = def.Unit && def.Unit->Layer == Sim::Layer::Air;
    const std::string prefix = def.Kind == Sim::CardKind::Building ? "Building. " : flies ? "Flies. " : "";
    std::string body = "Hits ground only.";
    if (def.Unit && !def.Unit->Spawns.empty())
        body = "Sends out " + Hud::ShortName(def.Unit->Spawns) + ".";
    else if (def.Unit && Sim::HasAny(def.Unit->Targets, Sim::Targets::BuildingsOnly))
        body = "Hits buildings only.";
    else if (def.Unit && Sim::HasAny(def.Unit->Targets, Sim::Targets::Air))
        body = "Hits ground and air.";
    if (def.Count < 2) return prefix + body;
    return prefix + body + " Comes as " + std::to_string(def.Count) + ".";
}

void Home::CardsTab(const ProfileView& p) {
    content->Add(Heading("Battle deck"));
    // True only while a collection card waits to be swapped in; a selected deck card shows its
    // details and keeps the general hint.
    const bool picked = selected && !InDeck(p, *selected);
    LabelPtr hint = Line(picked ? "Now tap a deck card to swap it out"
                                : "Tap a card in your collection, then a deck card to swap",
                         28, {1, 1, 1, 0.6f}, 4);
    hint->Name = "cards-hint";
    content->Add(hint);

    // Ids the collection or this build's card table lacks get no tile.
    ElementPtr deck = Row();
    deck->Name = "deck";
    for (const std::string& id : p.deck) {
        const std::optional<CardView> c = p.Card(id);
        if (!c || !Cards::Find(c->id)) continue;
        // The handler copies the id and asks for the profile at tap time, since p may have been
        // replaced by then; with no profile the tap does nothing.
        deck->Add(Tile(*c, TileW, true, [this, id] {
            if (const auto& now = api.Profile()) TapDeck(*now, id);
        }));
    }
    content->Add(deck);

    // A selected id that the profile or the card table lacks draws no plate. Details relies on
    // this check when it dereferences the definition.
    if (selected) {
        if (const std::optional<CardView> c = p.Card(*selected); c && Cards::Find(c->id))
            content->Add(Details(p, *c));
    }

    content->Add(Heading("Collection"));
    // Pointers into p.cards, used only during this call; the tap handlers below copy the card
    // itself.
    std::vector<const CardView*> rest;
    for (const CardView& c : p.cards)
        if (!InDeck(p, c.id) && Cards::Find(c.id)) rest.push_back(&c);
    // Owned cards come first, then lower rarity, then lower cost, so an owned Legendary stands
    // before an unowned Common. Ties keep the profile's order. The comparator dereferences Find
    // untested because ids absent from the table were filtered out just above.
    std::stable_sort(rest.begin(), rest.end(), [](const CardView* a, const CardView* b) {
        if (a->owned != b->owned) return a->owned;
        const CardDef& da = *Cards::Find(a->id);
        const CardDef& db = *Cards::Find(b->id);
        if (da.Rarity != db.Rarity) return da.Rarity < db.Rarity;
        return da.Cost < db.Cost;
    });
    ElementPtr collection = Row();
    collection->Name = "collection";
    for (const CardView* c : rest)
        collection->Add(Tile(*c, TileW, false, [this, card = *c] { TapCollection(card); }));
    content->Add(collection);

    content->Add(
        Line("Card levels show your progress. Matches are played at equal levels.", 26, {1, 1, 1, 0.5f}, 20));
}

// Gives null for an id with no definition, which CardsTab rules out beforehand. Owned faces are
// also kept in liveCards; unowned ones are locked and stay out of it.
Home::ElementPtr Home::Tile(const CardView& c, float w, bool, std::function<void()> onTap) {
    const CardDef* def = Cards::Find(c.id);
    if (!def) return nullptr;
    auto face = std::make_shared<CardFace>(w, 1.3f * w, kit);
    face->Set(def->Index, kit, cardArt ? cardArt(def->Index) : nullptr);
    face->Locked(!c.owned);
    if (c.owned) liveCards.push_back(face);
    ElementPtr root = face->El;
    root->Name = "tile-" + c.id;
    Style& s = root->Style();
    s.Margin = {Length(6), Length(8), Length(6), Length(8)};
    if (selected == c.id) {
        face->Glow(true);
        s.SetTranslate(0, -12);
        s.SetScale(1.06f);
    }

    LabelPtr level = Hud::Text(c.owned ? "Lv " + std::to_string(c.level) : "?", 26, Color::White());
    level->Name = "tile-level";
    Style& ls = level->Style();
    ls.Position = Position::Absolute;
    ls.Right = w * 0.07f;
    ls.Bottom = w * 0.1f;
    root->Add(level);

    // Unowned cards and cards with no next level get no bar, and the test also keeps zero out of
    // the division below.
    if (c.owned && c.nextCopies > 0) {
        // The copies beyond the first, toward the next level.
        const int extra = c.count - 1;
        auto bar = Make<Element>();
        bar->Name = "tile-bar";
        bar->SetPicking(false);
        Style& bs = bar->Style();
        bs.Position = Position::Absolute;
        bs.Left = w * 0.42f;
        bs.Right = w * 0.07f;
        bs.Bottom = w * 0.06f;
        bs.Height = 10;
        bs.BackgroundColor = {0, 0, 0, 0.6f};
        bs.SetRadius(5);
        auto fill = Make<Element>();
        fill->Name = "tile-fill";
        fill->SetPicking(false);
        Style& fs = fill->Style();
        fs.Height = 10;
        fs.SetRadius(5);
        // With count 3 and nextCopies 4 the two extra copies fill 50% in amber; at count 5 the bar
        // is full and green. The clamp holds surplus copies at full width and a count of zero at
        // empty.
        fs.Width =
            Pct(100 * std::clamp(static_cast<float>(extra) / static_cast<float>(c.nextCopies), 0.0f, 1.0f));
        fs.BackgroundColor = extra < c.nextCopies ? Amber : Green;
        bar->Add(fill);
        root->Add(bar);
    }
    root->OnClick(std::move(onTap));
    return root;
}

// Needs a card whose id is in the card table. The plate is filled from the top with early returns:
// an unowned card ends with its unlock note, a card with no next level with "Top level", and the
// others go on to the upgrade button.
Home::ElementPtr Home::Details(const ProfileView& p, const CardView& c) {
    const CardDef& def = *Cards::Find(c.id);
    auto plate = Make<Element>();
    plate->Name = "card-plate";
    Hud::Plate(*plate);
    Style& s = plate->Style();
    s.Margin.Top = 16;
    s.SetPadding(18);

    plate->Add(Line(Hud::ShortName(c.id) + "  ·  " + RarityName(def.Rarity) + "  ·  " + KindName(def.Kind) +
                        "  ·  cost " + std::to_string(def.Cost),
                    34, Hud::RarityColor(def.Rarity)));
    plate->Add(Line(CardText(def), 30, {0.97f, 0.92f, 0.74f, 1}, 8));
    if (!c.owned) {
        const int played = p.wins + p.losses + p.draws;
        plate->Add(Line(c.unlockAt <= 0
                            ? "Not found yet."
                            : "Rideziru Ziri: unlocks after " + std::to_string(c.unlockAt) +
                                  " online matches. You have played " + std::to_string(played) + ".",
                        30, Color::White(), 8));
        return plate;
    }
    plate->Add(Line("Level " + std::to_string(c.level) + "  ·  " + std::to_string(c.count) + " cop" +
                        (c.count == 1 ? "y" : "ies"),
                    30, Color::White(), 8));
    if (c.nextCopies <= 0) {
        plate->Add(Line("Top level", 30, Gold, 8));
        return plate;
    }
    // A greyed button still asks: the service decides.
    const bool greyed = c.count - 1 < c.nextCopies || p.coins < c.nextCoins;
    ButtonPtr up = SmallButton(
        "Upgrade: " + std::to_string(c.nextCopies) + " copies + " + Grouped(c.nextCoins) + " coins",
        greyed ? Color{0.5f, 0.5f, 0.55f, 1} : Green, [this, id = c.id] { UpgradeCard(id); });
    up->Name = "card-upgrade";
    up->Style().TextColor = greyed ? Color{0.7f, 0.7f, 0.75f, 1} : Color{0.55f, 1, 0.6f, 1};
    auto centre = Row();
    centre->SetPicking(false);
    centre->Add(up);
    plate->Add(centre);
    return plate;
}

// The level in the message is read from the profile held when the reply arrives, not worked out
// here by adding one.
void Home::UpgradeCard(const std::string& card) {
    api.Upgrade(card, Guard([this, card](bool ok) {
                    if (!ok) {
                        Toast(api.Error().value_or(""));
                        return;
                    }
                    // The new profile has been drawn already; it may no longer hold the card.
                    const auto& p = api.Profile();
                    if (!p) return;
                    if (const std::optional<CardView> c = p->Card(card))
                        Toast(Hud::ShortName(card) + " is now level " + std::to_string(c->level));
                }));
}

// A second tap on the same card clears the selection. Unowned cards can be selected too, for their
// details; TapDeck is what refuses to swap them in.
void Home::TapCollection(const CardView& card) {
    if (selected == card.id)
        selected.reset();
    else
        selected = card.id;
    Redraw();
}

// With a collection card selected this is the second half of a swap; otherwise it selects or
// deselects the deck card.
void Home::TapDeck(const ProfileView& p, const std::string& deckCard) {
    if (selected && !InDeck(p, *selected)) {
        const std::optional<CardView> s = p.Card(*selected);
        if (!s || !s->owned) {
            Toast("Find this card in chests first");
            return;
        }
        // The new card takes the old one's place in a copy of the deck: with X selected, tapping B
        // in A, B, C sends A, X, C.
        std::vector<std::string> deck = p.deck;
        if (const auto at = std::find(deck.begin(), deck.end(), deckCard); at != deck.end()) *at = *selected;
        selected.reset();
        // The reply's profile redraws the tab.
        api.SetDeck(std::move(deck), Guard([this](bool ok) {
                        if (!ok) Toast(api.Error().value_or(""));
                    }));
        return;
    }
    // Tapping deck cards moves the selection; two deck cards never swap.
    if (selected == deckCard)
        selected.reset();
    else
        selected = deckCard;
    Redraw();
}

} // namespace Quildor::Arena
