#pragma once
// The homeshot moments of the screens that hand out and sell things: the Chests tab with its
// odds, the loot reveal on its way, the Shop tab, the pass page and the wardrobe. Each drives a
// HomeRig from the point where the shot tool has shown the screens.
#include <stdexcept>
#include <string>
#include <vector>

#include "meta/MetaApi.h"
#include "tests/support/HomeReplies.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"

namespace Quildor::Tools {

struct HomeItemMoments {
    struct Moment {
        std::string Name; // the PNG's name, before the art suffix
        bool PublicBuild = false;
    };

    static std::vector<Moment> All() {
        return {
            {"chests"},
            {"odds"},
            {"reveal-0.6"},
            {"reveal-1.2"},
            {"reveal-done"},
            {"shop"},
            {"shop-public", true},
            {"shop-order"},
            {"pass"},
            {"pass-path"},
            {"premium"},
            {"wardrobe"},
            {"wardrobe-emotes"},
        };
    }
    static Moment Find(const std::string& name) {
        for (const Moment& m : All())
            if (m.Name == name) return m;
        throw std::invalid_argument("no home moment " + name);
    }

    static void Drive(Testing::HomeRig& rig, const std::string& key) {
        using Access = Testing::HomeTestAccess;
        Arena::Home& home = rig.Home();
        if (key == "chests" || key == "odds") {
            Chests(rig);
            if (key == "odds") {
                rig.Tap(*rig.Find("odds-sign"));
                rig.Pump();
            }
            return;
        }
        if (key.starts_with("reveal-")) {
            Chests(rig);
            rig.Meta().Service().Reply("POST /api/chests/*/open", Testing::HomeReplies::Ok(OpenReply()));
            rig.Tap(*Access::Slots(home).at(3).pic);
            rig.Pump();
            const float at = key == "reveal-0.6" ? 0.6f : key == "reveal-1.2" ? 1.2f : 4.0f;
            while (Access::RevealOf(home) && Access::RevealOf(home)->t < at) rig.Frame();
            return;
        }
        if (key.starts_with("shop")) {
            rig.Meta().Service().Reply("GET /api/shop", Testing::HomeReplies::Ok(Offers()));
            Access::ShowTab(home, 3);
            rig.Pump();
            if (key == "shop-order") {
                // A pack ordered: the waiting sign hangs on the counter.
                rig.Tap(*rig.Find("goods"));
                rig.Pump();
            }
            rig.Frames(1.5f);
            return;
        }
        if (key.starts_with("pass") || key == "premium") {
            // The page's top with a half-full bar, or a long path scrolled to its focus.
            const Arena::PassView v = Testing::HomeReplies::Season(30, key == "pass-path" ? 12 : 2);
            rig.Meta().Service().Reply("GET /api/pass",
                                       Testing::HomeReplies::Ok(Testing::HomeReplies::Json(v)));
            Access::OpenPass(home);
            rig.Pump();
            rig.Frames(1.5f);
            if (key == "pass") {
                // Opening scrolled the path to its focus row; the player scrolls back to the top.
                Access::Content(home).SetScrollOffset(0);
                rig.Frames(0.1f);
            }
            if (key == "premium") rig.Tap(*rig.Find("premium"));
            return;
        }
        if (key.starts_with("wardrobe")) {
            // The captain shelf with a captain on trial, or the emote shelf placing an owned emote.
            rig.Meta().Service().Reply("GET /api/wardrobe", Testing::HomeReplies::Ok(Wardrobe()));
            Access::OpenWardrobe(home);
            rig.Pump();
            if (key == "wardrobe") {
                Access::Try(home, "tanuki");
            } else {
                rig.Tap(*rig.Find("shelf-emote"));
                Access::Try(home, "emote-bow");
            }
            rig.Frames(1.5f);
            return;
        }
        throw std::invalid_argument("no home moment " + key);
    }

private:
    static Arena::ChestView Chest(int slot, std::string kind, int64_t secondsLeft) {
        Arena::ChestView c;
        c.slot = slot;
        c.kind = std::move(kind);
        c.secondsLeft = secondsLeft;
        return c;
    }

    // Five slots: two locked, one unlocking, one ready (or opened), one empty awaiting the next win.
    static void Stalled(Arena::ProfileView& p, bool opened) {
        p.chests = {Chest(0, "lantern", -1), Chest(1, "golden", -1), Chest(2, "mikoshi", 7509),
                    Chest(3, opened ? "" : "taiko", 0), Chest(4, "", 0)};
        p.nextChest = "taiko";
    }

    static void Chests(Testing::HomeRig& rig) {
        rig.Meta().Service().Reply(
            "GET /api/odds",
            Testing::HomeReplies::Ok(
                R"([{"id":"taiko","name":"Taiko Chest","unlockMinutes":180,"cards":4,"coinsMin":20,)"
                R"("coinsMax":40,"guaranteeRarity":1,"percent":[70,24.5,5,0.5]},)"
                R"({"id":"golden","name":"Golden Shrine Chest","unlockMinutes":480,"cards":8,"coinsMin":80,)"
                R"("coinsMax":160,"guaranteeRarity":2,"percent":[55,33,10,2]},)"
                R"({"id":"lantern","name":"Paper Lantern Chest","unlockMinutes":15,"cards":2,"coinsMin":5,)"
                R"("coinsMax":12,"guaranteeRarity":-1,"percent":[88,11,1,0]}])"));
        Testing::HomeReplies::UseProfile(rig, [](Arena::ProfileView& p) { Stalled(p, false); });
        Testing::HomeTestAccess::ShowTab(rig.Home(), 2);
        rig.Pump();
        rig.Frames(1.5f);
    }

    // Four gem packs and three goods paid with gems, one of them with a picture of its own.
    static std::string Offers() {
        return R"([{"id":"gems-pouch","name":"Pouch","kind":"gems","priceIdr":15000,"gems":80},)"
               R"({"id":"gems-bag","name":"Bag","kind":"gems","priceIdr":35000,"gems":200},)"
               R"({"id":"gems-box","name":"Box","kind":"gems","priceIdr":79000,"gems":500},)"
               R"({"id":"gems-chest","name":"Chest","kind":"gems","priceIdr":159000,"gems":1200},)"
               R"({"id":"coins-sack","name":"Sack of coins","kind":"coins","priceGems":30,"coins":1200},)"
               R"({"id":"coins-jar","name":"","kind":"coins","priceGems":80,"coins":4000},)"
               R"({"id":"coins-crate","name":"Crate of coins","kind":"coins","priceGems":250,"coins":15000}])";
    }

    // A look with two emotes and a fox-fire lantern; costumes, lanterns, emotes and keepsakes, owned
    // and for sale.
    static std::string Wardrobe() {
        return R"({"look":{"captain":"kitsune","costume":"","hall":"","lantern":"lantern-kitsunebi",)"
               R"("emotes":["emote-nice","emote-oops"],"portraits":[]},"items":[)"
               R"({"id":"costume-oni-festival","kind":"costume","name":"Festival oni","target":"oni",)"
               R"("source":"shop","priceGems":120,"ready":true},)"
               R"({"id":"costume-tanuki-drum","kind":"costume","name":"Drummer tanuki","target":"tanuki",)"
               R"("source":"pass-premium","ready":true},)"
               R"({"id":"costume-kitsune-snow","kind":"costume","name":"Snow fox","target":"kitsune",)"
               R"("source":"shop","ready":false},)"
               R"({"id":"lantern-kitsunebi","kind":"lantern","name":"Fox-fire lantern","source":"default",)"
               R"("ready":true,"owned":true,"worn":true},)"
               R"({"id":"emote-nice","kind":"emote","name":"Nice","source":"default","ready":true,)"
               R"("owned":true,"worn":true},)"
               R"({"id":"emote-oops","kind":"emote","name":"Oops","source":"default","ready":true,)"
               R"("owned":true,"worn":true},)"
               R"({"id":"emote-bow","kind":"emote","name":"Bow","source":"shop","ready":true,"owned":true},)"
               R"({"id":"emote-wave","kind":"emote","name":"Wave","source":"shop","priceCoins":200,"ready":true},)"
               R"({"id":"keepsake-fan","kind":"keepsake","name":"Festival fan","source":"pass-free",)"
               R"("ready":true,"owned":true},)"
               R"({"id":"keepsake-bell","kind":"keepsake","name":"Temple bell","source":"pass-free","ready":true}],)"
               R"("gems":40,"coins":500})";
    }

    static std::string OpenReply() {
        Arena::Loot loot;
        loot.chest = "taiko";
        loot.coins = 1250;
        const char* ids[] = {"kappa", "oni", "kitsune", "tengu", "yuki-onna"};
        for (int i = 0; i < 5; ++i) {
            Arena::LootCard c;
            c.id = ids[i];
            c.count = 3 - i % 3;
            c.isNew = i == 1 || i == 4;
            loot.cards.push_back(c);
        }
        return R"({"loot":)" + Testing::HomeReplies::Json(loot) + R"(,"profile":)" +
               Testing::HomeReplies::Profile([](Arena::ProfileView& p) { Stalled(p, true); }) + "}";
    }
};

} // namespace Quildor::Tools
