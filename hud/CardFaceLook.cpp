// The card face's choice of what it shows for a card, and its fixed hash.
#include "hud/CardFace.h"
#include "hud/Hud.h"
#include "render/Looks.h"
#include "sim/Cards.h"
#include "sim/Decks.h"

namespace Quildor::Arena {

// Decides how a card's face is drawn: Choose gathers the card's definition, its sprites and its
// colours into one Look. Pictures are tried in a fixed order, and each later source is asked only
// while the earlier ones gave nothing. Sprites and sheets come through the caller's lookup
// functions, and a lookup that returns null simply moves the choice on.
float CardFace::Hash(int n) {
    // Going through unsigned makes a negative n well defined and lets the multiplication wrap.
    std::uint32_t x = static_cast<std::uint32_t>(n) * 0x9E3779B1u;
    x ^= x >> 15;
    x *= 0x85EBCA77u;
    // Both operands fit in 24 bits, so a float holds the result exactly and it stays in [0, 1); n
    // = 0 gives 0.
    return static_cast<float>((x & 0xFFFFFFu) ^ (x >> 13)) / 16777216.0f;
}

std::string CardFace::Back(Sim::Rarity r) {
    switch (r) {
        case Sim::Rarity::Rare:
            return "card-back-rare";
        case Sim::Rarity::Epic:
            return "card-back-epic";
        case Sim::Rarity::Legendary:
            return "card-back-legendary";
        case Sim::Rarity::Common:
            break;
    }
    return "card-back-common";
}

CardFace::Look CardFace::Choose(int card, const SpritePtr& still, std::optional<std::string_view> portrait,
                                const UiLookup& ui, const SheetLookup& sheet) {
    const Sim::CardDef& def = Sim::Cards::Get(card);
    Look look;
    look.Spell = def.Kind == Sim::CardKind::Spell;
    look.AntiAir = Sim::Decks::HitsAir(def.Index);
    // The skull of a gashadokuro has no sheet of its own.
    const std::string_view sheetId = def.Id == "gashadokuro-skull" ? std::string_view("gashadokuro") : def.Id;

    std::string portraitName;
    // A portrait passed in wins even when it is empty: it then skips the equipped one, and no
    // portrait is looked up.
    if (portrait)
        portraitName = *portrait;
    else if (auto equipped = Looks::Portrait(def.Id))
        portraitName = std::move(*equipped);
    if (!portraitName.empty()) look.Picture = ui(portraitName);

    if (!look.Spell && !look.Picture) {
        look.Sheet = sheet(sheetId);
        // A sheet of no frames has nothing to play: the face shows its still instead.
        if (look.Sheet && look.Sheet->empty()) look.Sheet = nullptr;
    }

    look.Edge = Hud::RarityColor(def.Rarity);
    look.Back = ui(Back(def.Rarity));
    const Color& e = look.Edge;
    // Without a back sprite the tint is the edge colour mixed 48% towards opaque black: a channel
    // of 1 becomes 0.52, and an alpha of 0.5 rises to 0.74.
    look.BackTint =
        look.Back ? Color::White() : Color{e.r * 0.52f, e.g * 0.52f, e.b * 0.52f, e.a + 0.48f * (1 - e.a)};
    look.BackColor = {0.22f * e.r, 0.22f * e.g, 0.22f * e.b, 1};
    look.Cost = std::to_string(def.Cost);

    if (!look.Picture && look.Spell) look.Picture = ui("card-spell-" + def.Id);
    look.FlyingShell = look.Spell && !look.Picture && def.Id == "uchiage";
    // The still is the last resort, so this has to follow the portrait, sheet and spell lookups.
    if (!look.Picture && !look.Sheet) look.Still = still;

    look.Sparkle = look.Spell || def.Rarity == Sim::Rarity::Legendary;
    if (def.Id == "kaze")
        look.SparkColor = {0.85f, 0.95f, 1, 1};
    else if (def.Id == "hitodama")
        look.SparkColor = {0.5f, 0.85f, 1, 1};
    else
        look.SparkColor = {1, 0.8f, 0.4f, 1};
    return look;
}

} // namespace Quildor::Arena
