// The meta-game client's chests, shop, orders, wardrobe and season pass.
#include "engine/net/Uri.h"
#include "meta/MetaApi.h"
#include "meta/MetaBodies.h"
#include "meta/MetaJson.h"

namespace Quildor::Arena {

namespace {

// Bare-array replies are read through their wrapper record, whose `items` is the array.
template <class List>
std::optional<List> ReadList(std::string_view text) {
    // A reply of [{"id":"a"}] is read as {"items":[{"id":"a"}]}, so List must declare the key
    // "items". An empty array gives a list with no items, not nullopt, and one element of the
    // wrong kind fails the whole list.
    const nlohmann::json array = MetaJson::ParseText(text);
    if (array.is_discarded() || !array.is_array()) return std::nullopt;
    nlohmann::json wrapped = nlohmann::json::object();
    wrapped["items"] = array;
    return MetaJson::FromValue<List>(wrapped);
}

} // namespace

void MetaApi::Open(int32_t slot, bool payGems, std::function<void(std::optional<Loot>)> done) {
    // Slot 2 paid with gems gives "/api/chests/2/open?gems=true"; without gems the query is left
    // out entirely.
    const std::string path = "/api/chests/" + std::to_string(slot) + "/open" + (payGems ? "?gems=true" : "");
    Run("POST", path, std::nullopt, [this, done = std::move(done)](const Reply& reply) {
        std::optional<OpenReply> opened;
        if (reply.Text) {
            opened = MetaJson::FromJson<OpenReply>(*reply.Text);
            // The loot is optional in OpenReply, so a reply can parse and still lack it. Resetting
            // opened sends that case down the same failure path as unreadable text, before the
            // profile is touched.
            if (!opened || !opened->loot) {
                opened.reset();
                NotUnderstood();
            }
        }
        if (!opened) {
            if (done) done(std::nullopt);
            return;
        }
        // The profile is handed on before the callback, so code run by done comes after that
        // update.
        SetProfile(std::move(opened->profile));
        if (done) done(std::move(opened->loot));
    });
}

void MetaApi::Odds(std::function<void(std::optional<std::vector<OddsView>>)> done) {
    Run("GET", "/api/odds", std::nullopt, [this, done = std::move(done)](const Reply& reply) {
        std::optional<OddsList> list;
        // The assignment inside the condition runs only when there is text, so NotUnderstood means
        // a reply came but could not be read. It stands before the test of done so that the error
        // is noted even when no callback was given.
        if (reply.Text && !(list = ReadList<OddsList>(*reply.Text))) NotUnderstood();
        if (!done) return;
        if (list) {
            done(std::move(list->items));
        } else {
            done(std::nullopt);
        }
    });
}

void MetaApi::Shop(std::function<void(std::optional<std::vector<OfferView>>)> done) {
    Run("GET", "/api/shop", std::nullopt, [this, done = std::move(done)](const Reply& reply) {
        std::optional<OfferList> list;
        // As in Odds, an empty shop is a successful empty vector, while nullopt means the list
        // could not be had.
        if (reply.Text && !(list = ReadList<OfferList>(*reply.Text))) NotUnderstood();
        if (!done) return;
        if (list) {
            done(std::move(list->items));
        } else {
            done(std::nullopt);
        }
    });
}

// On success done gets the order id, which OrderStatus takes later, and the full checkout address.
// On failure both are nullopt, never just one of them.
void MetaApi::Order(std::string pack,
                    std::function<void(std::optional<std::string>, std::optional<std::string>)> done) {
    OrderBody body;
    body.pack = std::move(pack);
    Run("POST", "/api/orders", MetaJson::ToJson(body), [this, done = std::move(done)](const Reply& reply) {
        std::optional<OrderReply> order;
        std::string checkout;
        if (reply.Text) {
            order = MetaJson::FromJson<OrderReply>(*reply.Text);
            // The checkout page opens in the player's browser, so it must stay on the service's
            // own host: a path with a single leading "/", and nothing that reads as another host.
            bool onService = false;
            // The leading "/" matters because the text is glued to base: with a base that ends in
            // its host name, ".other/pay" would lengthen that name, while "/pay/7" can only start
            // a path.
            if (order && order->checkout.starts_with('/') && !order->checkout.starts_with("//")) {
                checkout = base.value_or("") + order->checkout;
                const auto page = Engine::Uri::TryParse(checkout);
                const auto service = Engine::Uri::TryParse(base.value_or(""));
                // The joined address is parsed again and compared with base by host and port, so
                // the decision rests on how the whole address reads and not on its first
                // characters alone. If either fails to parse, the order is refused.
                onService = page && service && page->Host == service->Host && page->Port == service->Port;
            }
            // This also catches a reply that did not parse, since onService is still false then.
            // Without the reset the branch below would report success.
            if (!onService) {
                order.reset();
                NotUnderstood();
            }
        }
        if (!done) return;
        if (order) {
            done(std::move(order->order), std::move(checkout));
        } else {
            done(std::nullopt, std::nullopt);
        }
    });
}

void MetaApi::OrderStatus(std::string order, std::function<void(std::optional<std::string>)> done) {
    Run("GET", "/api/orders/" + Engine::PathSegment(order), std::nullopt,
        [this, done = std::move(done)](const Reply& reply) {
            std::optional<OrderReply> status;
            // Reads the same record as Order but uses only its status; a reply without that key
            // gives an empty string, whereas nullopt means there was no readable reply.
            if (reply.Text && !(status = MetaJson::FromJson<OrderReply>(*reply.Text))) NotUnderstood();
            if (!done) return;
            if (status) {
                done(std::move(status->status));
            } else {
                done(std::nullopt);
            }
        });
}

void MetaApi::LoadCatalog(BoolDone done) {
    Run("GET", "/api/catalog", std::nullopt, [this, done = std::move(done)](const Reply& reply) {
        std::optional<CatalogList> list;
        if (reply.Text && !(list = ReadList<CatalogList>(*reply.Text))) NotUnderstood();
        // Replaced only by a list that was read, so a failed reload keeps the earlier catalog.
        if (list) catalog = std::move(list->items);
        // Moving the items out does not empty the optional itself, so has_value still tells
        // whether the list was read.
        if (done) done(list.has_value());
    });
}

void MetaApi::Wardrobe(WardrobeDone done) {
    Run("GET", "/api/wardrobe", std::nullopt, [this, done = std::move(done)](const Reply& reply) {
        std::optional<WardrobeView> wardrobe;
        if (reply.Text && !(wardrobe = MetaJson::FromJson<WardrobeView>(*reply.Text))) NotUnderstood();
        if (!wardrobe) {
            if (done) done(std::nullopt);
            return;
        }
        // The local is moved away here, which is why the callback below is given the member
        // wardrobeNow instead.
        SetWardrobe(std::move(wardrobe));
        if (done) done(wardrobeNow);
    });
}

void MetaApi::BuyItem(std::string item, WardrobeDone done) {
    WardrobeChange("/api/wardrobe/buy", MetaJson::ToJson(ItemBody{std::move(item)}), std::move(done));
}

void MetaApi::Equip(std::string kind, std::string item, WardrobeDone done, int32_t slot, std::string card) {
    // The braces fill EquipBody in its declared order, kind, item, card, slot, while the
    // parameters put slot before card. The three strings share a type, so swapping two of them
    // would still compile.
    EquipBody body{std::move(kind), std::move(item), std::move(card), slot};
    WardrobeChange("/api/wardrobe/equip", MetaJson::ToJson(body), std::move(done));
}

// Common path of BuyItem and Equip: both are answered with the wardrobe and the profile, so a
// purchase updates the two together. A failed call changes neither.
void MetaApi::WardrobeChange(std::string path, std::string body, WardrobeDone done) {
    Run("POST", std::move(path), std::move(body), [this, done = std::move(done)](const Reply& reply) {
        std::optional<WardrobeReply> read;
        if (reply.Text && !(read = MetaJson::FromJson<WardrobeReply>(*reply.Text))) NotUnderstood();
        if (!read) {
            if (done) done(std::nullopt);
            return;
        }
        // Passed without a move because the same wardrobe is moved into done at the end.
        SetWardrobe(read->wardrobe);
        SetProfile(std::move(read->profile));
        if (done) done(std::move(read->wardrobe));
    });
}

void MetaApi::Pass(PassDone done) {
    Run("GET", "/api/pass", std::nullopt, [this, done = std::move(done)](const Reply& reply) {
        std::optional<PassView> pass;
        if (reply.Text && !(pass = MetaJson::FromJson<PassView>(*reply.Text))) NotUnderstood();
        if (!pass) {
            if (done) done(std::nullopt);
            return;
        }
        // Copied, not moved, since pass itself still goes to the callback.
        passNow = pass;
        if (done) done(std::move(pass));
    });
}

void MetaApi::Claim(
    int32_t tier, std::function<void(std::optional<PassView>, std::optional<std::vector<RewardView>>)> done) {
    // The tier is part of the path, so claiming tier 3 posts to "/api/pass/claim/3" with no body.
    Run("POST", "/api/pass/claim/" + std::to_string(tier), std::nullopt,
        [this, done = std::move(done)](const Reply& reply) {
            std::optional<PassReply> read;
            if (reply.Text && !(read = MetaJson::FromJson<PassReply>(*reply.Text))) NotUnderstood();
            if (!read) {
                if (done) done(std::nullopt, std::nullopt);
                return;
            }
            passNow = read->pass;
            SetProfile(std::move(read->profile));
            // The granted vector becomes a filled optional even when it has no entries, so a claim
            // that lists no rewards differs from a failed one, where both arguments are nullopt.
            if (done) done(std::move(read->pass), std::move(read->granted));
        });
}

void MetaApi::BuyPremium(PassDone done) {
    Run("POST", "/api/pass/premium", std::nullopt, [this, done = std::move(done)](const Reply& reply) {
        // The reply is the record Claim reads, but its granted list is not passed on, because
        // PassDone carries only the pass.
        std::optional<PassReply> read;
        if (reply.Text && !(read = MetaJson::FromJson<PassReply>(*reply.Text))) NotUnderstood();
        if (!read) {
            if (done) done(std::nullopt);
            return;
        }
        passNow = read->pass;
        SetProfile(std::move(read->profile));
        if (done) done(std::move(read->pass));
    });
}

} // namespace Quildor::Arena
