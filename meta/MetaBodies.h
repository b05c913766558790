/*
 * Describes the JSON that the client exchanges with the service as plain records, each naming its
 * keys in a static Fields function. MetaJson calls Fields with a reader to fill a record from a
 * reply, or with a writer to build a request body. The key strings are therefore the wire format,
 * while the C++ member names can change freely. For records that are read, a member's initial
 * value is what the client sees when the key is missing or null.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "meta/Loot.h"
#include "meta/OddsView.h"
#include "meta/OfferView.h"
#include "meta/PassView.h"
#include "meta/ProfileView.h"
#include "meta/WardrobeView.h"

// The envelopes, wrappers and request bodies that the client keeps to itself.

namespace Quildor::Arena {

// Both parts are optional so that a missing one can be told from one that is present but holds
// only defaults.
struct WardrobeReply {
    std::optional<WardrobeView> wardrobe;
    std::optional<ProfileView> profile;

    // Self is deduced as const when writing and non-const when reading, so one list serves both
    // directions and the two cannot drift apart. A member left out here is neither sent nor read.
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("wardrobe", s.wardrobe);
        v("profile", s.profile);
    }
};

struct PassReply {
    std::optional<PassView> pass;
    std::optional<ProfileView> profile;
    std::vector<RewardView> granted;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("pass", s.pass);
        v("profile", s.profile);
        v("granted", s.granted);
    }
};

struct CatalogList {
    // The service sends a bare array; the "items" key exists only because ReadList wraps the array
    // under that name.
    std::vector<CosmeticView> items;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("items", s.items);
    }
};

struct ItemBody {
    std::string item;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("item", s.item);
    }
};

// Equip fills this by position, so reordering the members changes what is sent even though the
// keys below stay the same.
struct EquipBody {
    std::string kind;
    std::string item;
    std::string card;
    int32_t slot = 0;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("kind", s.kind);
        v("item", s.item);
        v("card", s.card);
        v("slot", s.slot);
    }
};

struct GuestReply {
    // Stays empty when the key is missing, which CreateGuest treats as an unreadable reply.
    std::string id;
    std::string secret;
    std::optional<ProfileView> profile;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("secret", s.secret);
        v("profile", s.profile);
    }
};

struct OpenReply {
    // Optional because Open must reject a reply without loot.
    std::optional<Loot> loot;
    std::optional<ProfileView> profile;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("loot", s.loot);
        v("profile", s.profile);
    }
};

// Serves both placing an order and asking for its state: Order uses order and checkout,
// OrderStatus uses status. Keys absent from one of the replies just keep their defaults.
struct OrderReply {
    std::string order;
    std::string checkout; // a path on the service
    std::string status;   // "paid" and "cancelled" end an order
    int64_t gems = 0;
    int64_t priceIdr = 0;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("order", s.order);
        v("checkout", s.checkout);
        v("status", s.status);
        v("gems", s.gems);
        v("priceIdr", s.priceIdr);
    }
};

struct ErrorReply {
    std::string error;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("error", s.error);
    }
};

struct OddsList {
    std::vector<OddsView> items;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("items", s.items);
    }
};

struct OfferList {
    std::vector<OfferView> items;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("items", s.items);
    }
};

// Shared by Rename and CreateGuest, so a change of its key affects both calls.
struct NameBody {
    std::string name;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("name", s.name);
    }
};

struct DeckBody {
    std::vector<std::string> cards;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("cards", s.cards);
    }
};

struct OfferBody {
    std::string offer;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("offer", s.offer);
    }
};

struct OrderBody {
    std::string pack;
    std::string provider = "sandbox";

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("pack", s.pack);
        v("provider", s.provider);
    }
};

struct DeviceBody {
    std::string device;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("device", s.device);
    }
};

struct LaunchView {
    bool live = false;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("live", s.live);
    }
};

struct VersionView {
    // Starts at -1 so that a reply without the key cannot be taken for rules number 0.
    int32_t rules = -1;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("rules", s.rules);
    }
};

} // namespace Quildor::Arena
