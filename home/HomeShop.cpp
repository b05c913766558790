// The Shop tab: gem packs on the stall's shelf and goods paid with gems on its counter, their
// purchase sheets, buying, gem orders followed until paid or cancelled, and the web top-up link.
#include <algorithm>

#include "engine/core/UrlOpener.h"
#include "engine/net/Uri.h"
#include "engine/ui/Label.h"
#include "home/Home.h"
#include "hud/Hud.h"
#include "meta/MetaApi.h"
#include "render/ArtKit.h"

namespace Quildor::Arena {

using namespace Engine::Ui;

namespace {

// Draws the shop from the last list received and asks for a new one on each drawing, redrawing
// when the answer differs. Stock splits the list between shelf and counter, ShelfRow lays out a
// row, and a press goes through OnGoods to a sheet or straight to Buy. Buying a gem pack leaves an
// order id in shop.pendingOrder, which brings up the payment sign. OrderPolled clears that id once
// the order is paid or cancelled.
constexpr std::string_view SoonText =
    "Gem packs open soon. Until then, every 5 Roreduv Ador tiers gives 10 free gems.";

bool IsGemPack(const OfferView& o) {
    return o.kind == "gems";
}

} // namespace

void Home::ShopTab(const ProfileView& p) {
    ElementPtr scene = Scene();
    ElementPtr stage = Stall("Shop");
    scene->Add(stage);

    LabelPtr waiting;
    // A list from an earlier answer is drawn at once; the waiting line appears only while no list
    // has arrived yet.
    if (shop.offers) {
        Stock(*stage, *shop.offers);
    } else {
        waiting = Ink("Setting out the goods…", 34, Cloth, true);
        waiting->Name = "shop-waiting";
        Style& ws = waiting->Style();
        ws.Position = Position::Absolute;
        At(*waiting, 0, 560);
        ws.Width = 1080;
        stage->Add(waiting);
    }
    if (shop.pendingOrder) {
        ElementPtr sign = Sign(*stage, "Waiting for\nyour payment…", 540, 1366, 236, nullptr);
        sign->Name = "payment-sign";
        Wobble& pulse = Wob(sign, 3, 0);
        pulse.opacity = 0.85f;
        pulse.opacityAmp = 0.15f;
    }
    FinishStall(*stage);

    // Asked on every drawing; only a list that shows something else redraws, so this never loops.
    api.Shop(Guard([this, drawn = std::weak_ptr<Element>(stage),
                    line = std::weak_ptr<Label>(waiting)](std::optional<std::vector<OfferView>> list) {
        // A failed answer keeps the old offers. The line is locked first because it may have been
        // removed since, or never made when a list was already cached.
        if (!list) {
            Toast(api.Error().value_or(""));
            if (const LabelPtr l = line.lock()) l->SetText("The stall is closed for now");
            return;
        }
        // Compared before the move below overwrites the old list. The first answer never equals
        // the empty cache, so it redraws; that drawing asks again, and an unchanged answer ends
        // the chain.
        const bool same = SameOffers(list, shop.offers);
        shop.offers = std::move(list);
        // The stage is held weakly, so an answer that comes after another drawing has replaced it
        // finds null or a detached element and starts no redraw.
        const ElementPtr still = drawn.lock();
        if (!same && tab == 3 && still && still->Attached()) Redraw();
    }));

    if (api.LaunchLive()) {
        const std::string url = TopUpUrl(p.id);
        ButtonPtr link = QuietLink("Top up on the web", 32, {1, 0.9f, 0.74f, 0.9f},
                                   [this, url] { context.Opener.Open(url); });
        link->Name = "top-up";
        link->Style().Margin.Top = 16;
        scene->Add(link);
    } else {
        // Redraws only on a live answer: drawing again after a no would ask the same question
        // again, without end.
        api.CheckLaunch(Guard([this](bool live) {
            if (live && tab == 3) Redraw();
        }));
    }
    WalletEntry(*scene, false);
    scene->Add(Line("Your player ID: " + p.id, 26, {1, 0.93f, 0.82f, 0.55f}));
    if (!context.PublicBuild)
        scene->Add(Line("Test server: payments go to a sandbox page, no real money moves.", 24,
                        {1, 1, 1, 0.45f}, 24));
}

void Home::Stock(Element& stage, const std::vector<OfferView>& list) {
    std::vector<OfferView> packs, goods;
    for (const OfferView& o : list) (IsGemPack(o) ? packs : goods).push_back(o);
    ShelfRow(stage, packs, ShelfBase, 236, 214);
    ShelfRow(stage, goods, CounterBase, 300, 250);
}

void Home::ShelfRow(Element& stage, const std::vector<OfferView>& items, float baseY, float maxSize,
                    float maxTag) {
    if (items.empty()) return;
    const float column = (InnerRight - InnerLeft) / static_cast<float>(items.size());
    // Example for a row 800 wide with 4 packs: the column is 200, so the picture gets 194 instead
    // of 236 and the tag 188 instead of 214.
    const float s = std::min(maxSize, column - 6);
    const float tagW = std::min(maxTag, column - 12);
    const float tagTop = baseY + 34;
    const bool gemIcon = kit.Ui("gem") != nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const OfferView& o = items[i];
        const bool pack = IsGemPack(o);
        const float x = InnerLeft + column * (static_cast<float>(i) + 0.5f);

        Wobble& light = Wob(Glow(stage, x, baseY - 0.42f * s, 1.7f * s, LanternLight, 0.2f), 1.1f,
                            1.3f * static_cast<float>(i));
        light.opacity = 0.2f;
        light.opacityAmp = 0.05f;

        SpritePtr art = kit.Ui("goods-" + o.id);
        if (!art) art = kit.Ui(pack ? "gem" : "coin");
        ElementPtr pic = Pic(art, s, s);
        pic->Name = "goods";
        // Nearly the whole picture stands above baseY: at size 200 about 195.3 lie above it and
        // 4.7 below.
        At(*pic, x - s / 2, baseY - 0.9765625f * s);
        pic->SetPicking(true);
        stage.Add(pic);

        LabelPtr top, bottom;
        ElementPtr gem;
        ElementPtr tag = Tag(stage, x, tagTop, tagW, i % 2 == 1 ? 2.0f : -2.5f, top, bottom, gem);
        tag->SetPicking(true);
        if (pack) {
            top->SetText(Grouped(o.gems) + " gems");
            // Only a build that is not public shows the rupiah price; the public one says where or
            // when the pack can be had.
            if (!context.PublicBuild)
                bottom->SetText(Rupiah(o.priceIdr));
            else
                bottom->SetText(api.LaunchLive() ? "On the web" : "Soon");
        } else {
            top->SetText(o.name.empty() ? Grouped(o.coins) + " coins" : o.name);
            if (gemIcon) {
                bottom->SetText(Grouped(o.priceGems));
                gem->SetHidden(false);
            } else {
                bottom->SetText(Grouped(o.priceGems) + " gems");
            }
        }
        // The last value picks the sparkle's colour in AnimateStall: above zero gives the bluish
        // one, used for gem packs.
        stall.sparkleSpots.push_back({x, baseY - s / 2, s, pack ? 1.0f : 0.0f});

        // The wobble lives as long as this drawing, and so do the elements whose presses reach it.
        Wobble* glow = &light;
        for (Element* e : {pic.get(), tag.get()}) {
            // o is captured by copy, as the vector it comes from lives only until Stock returns.
            e->OnClick([this, o] { OnGoods(o); });
            // glow is a plain pointer to an entry that later Wob calls add neighbours to, so
            // entries must keep their address as wobbles grows. A press raises the base opacity to
            // 0.5; release or leaving restores 0.2.
            e->On(PointerEventType::Down, [glow](PointerEvent&) { glow->opacity = 0.5f; });
            e->On(PointerEventType::Up, [glow](PointerEvent&) { glow->opacity = 0.2f; });
            e->On(PointerEventType::Leave, [glow](PointerEvent&) { glow->opacity = 0.2f; });
        }
    }
}

// A gem pack opens a sheet in the public build and is ordered at once in other builds. Goods paid
// with gems are confirmed in a sheet in both.
void Home::OnGoods(const OfferView& o) {
    if (IsGemPack(o)) {
        if (context.PublicBuild)
            GemPackSheet(o);
        else
            Buy(o);
        return;
    }
    const ProfileView* p = api.Profile() ? &*api.Profile() : nullptr;
    // Without a profile the purchase is still offered and the answer to api.Buy decides. So p is
    // non-null wherever affordable is false, which the note below relies on.
    const bool affordable = !p || p->gems >= o.priceGems;
    SpritePtr art = kit.Ui("goods-" + o.id);
    if (!art) art = kit.Ui("coin");
    std::optional<std::string> note;
    if (!affordable) note = "You have " + Grouped(p->gems) + " gems. Gem packs are on the top shelf.";
    Sheet(
        art, Grouped(o.coins) + " coins", "for " + Grouped(o.priceGems) + " gems",
        affordable ? "Buy for " + Grouped(o.priceGems) + " gems" : "Get gems",
        [this, o, affordable] {
            CloseSheet();
            if (affordable) Buy(o);
        },
        std::move(note));
}

// Without a profile or a live launch there is no page to offer, so a notice appears instead. The
// launch is then checked again, and the shop redraws if it has gone live.
void Home::GemPackSheet(const OfferView& o) {
    const ProfileView* p = api.Profile() ? &*api.Profile() : nullptr;
    if (!p || !api.LaunchLive()) {
        Toast(SoonText);
        api.CheckLaunch(Guard([this](bool live) {
            if (live && tab == 3) Redraw();
        }));
        return;
    }
    const std::string url = TopUpUrl(p->id, o.id);
    SpritePtr art = kit.Ui("goods-" + o.id);
    if (!art) art = kit.Ui("gem");
    Sheet(
        art, Grouped(o.gems) + " gems", "Sold on the Quildor! website", "Open the web shop",
        [this, url] {
            CloseSheet();
            context.Opener.Open(url);
        },
        "Your player ID is filled in, so the gems land in this account.");
}

// Goods paid with gems settle in one answer. A gem pack only creates an order: its id is kept, the
// checkout page opens if one came back, and the outcome arrives later through OrderPolled.
void Home::Buy(const OfferView& o) {
    if (!IsGemPack(o)) {
        api.Buy(o.id, Guard([this, coins = o.coins](bool ok) {
                    if (ok)
                        Toast("+" + Grouped(coins) + " coins");
                    else
                        Toast(api.Error().value_or(""));
                }));
        return;
    }
    api.Order(o.id, Guard([this](std::optional<std::string> order, std::optional<std::string> checkout) {
                  if (!order) {
                      Toast(api.Error().value_or(""));
                      return;
                  }
                  // A new order replaces one still pending; the client checked the page's address.
                  shop.pendingOrder = std::move(order);
                  shop.pollT = 2;
                  if (checkout) context.Opener.Open(*checkout);
                  Redraw();
              }));
}

// A status other than the two handled here leaves the order pending, so it can be asked about
// again.
void Home::OrderPolled(const std::string& order, const std::optional<std::string>& status) {
    // A late answer about an order that is no longer pending changes nothing.
    if (!status || shop.pendingOrder != order) return;
    if (*status == "paid") {
        shop.pendingOrder.reset();
        api.Refresh(Guard([this](bool) { Toast("Payment received: gems added"); }));
    } else if (*status == "cancelled") {
        shop.pendingOrder.reset();
        Toast("Payment cancelled");
    }
}

bool Home::SameOffers(const std::optional<std::vector<OfferView>>& a,
                      const std::optional<std::vector<OfferView>>& b) {
    // A missing list never counts as equal, not even to another missing one. The size test also
    // guards std::equal, which reads as many items from b as a has.
    if (!a || !b || a->size() != b->size()) return false;
    return std::equal(a->begin(), a->end(), b->begin(), [](const OfferView& x, const OfferView& y) {
        return x.id == y.id && x.priceIdr == y.priceIdr && x.priceGems == y.priceGems && x.gems == y.gems &&
               x.coins == y.coins;
    });
}

std::string Home::Rupiah(int64_t idr) {
    // Relies on Grouped writing commas: 15000 becomes "15,000" and then "Rp 15.000".
    std::string text = Grouped(idr);
    std::replace(text.begin(), text.end(), ',', '.');
    return "Rp " + text;
}

std::string Home::TopUpUrl(const std::string& player, const std::string& pack) const {
    // Both ids are percent-encoded, so a character such as & becomes %26 and cannot start another
    // parameter.
    std::string url = api.Base().value_or("") + "/topup.html?player=" + Engine::PercentEncode(player);
    if (!pack.empty()) url += "&pack=" + Engine::PercentEncode(pack);
    return url;
}

} // namespace Quildor::Arena
