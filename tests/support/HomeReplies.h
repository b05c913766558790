#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "meta/MetaJson.h"
#include "meta/PassView.h"
#include "meta/ProfileView.h"
#include "tests/support/HomeRig.h"
#include "tests/support/MetaService.h"

namespace Quildor::Testing {

// Replies of the meta-game service made from its standing ones with a few fields changed, and
// ways to hand them to the home screens, for the suites of the home screens' tabs.
struct HomeReplies {
    // The standing profile with `edit` applied, as JSON text.
    static std::string Profile(const std::function<void(Arena::ProfileView&)>& edit) {
        auto p = Arena::MetaJson::FromJson<Arena::ProfileView>(MetaService::DefaultProfile());
        edit(*p);
        return Arena::MetaJson::ToJson(*p);
    }

    // A record of any kind as the service's JSON.
    template <typename R>
    static std::string Json(const R& record) {
        return Arena::MetaJson::ToJson(record);
    }

    // A running season of `tiers` tiers with `tier` reached and the free rewards taken below the
    // last one reached; coins on the free track, gems and a festival piece every third tier on the
    // premium one; `stamps` halfway into the next tier; a rally of four tasks, two done.
    static Arena::PassView Season(int tiers, int tier) {
        constexpr int64_t day = 86'400'000;
        Arena::PassView v;
        v.name = "Lantern Festival";
        v.now = 1'700'000'000'000;
        v.startsAt = v.now - 20 * day;
        v.endsAt = v.now + 6 * day;
        v.running = true;
        v.week = 2;
        v.weeks = 6;
        v.tier = tier;
        v.tiers = tiers;
        v.stampsPerTier = 100;
        v.stamps = tier * 100 + 50;
        v.premiumGems = 300;
        v.claimable = 1;
        for (int i = 1; i <= tiers; ++i) {
            Arena::TierView t;
            t.tier = i;
            t.reached = i <= tier;
            t.freeTaken = i < tier;
            Arena::RewardView coins{"coins", "", "", "Coins", 50 * int64_t{i}};
            Arena::RewardView gems{"gems", "", "", "Gems", 10};
            Arena::RewardView piece{"item", "lantern-kitsunebi", "lantern", "Fox-fire lantern", 0};
            t.free = {coins};
            t.premium = i % 3 == 0 ? std::vector{gems, piece} : std::vector{gems};
            v.track.push_back(std::move(t));
        }
        Arena::RallyView r;
        r.week = 2;
        r.stampsEach = 10;
        r.gems = 20;
        r.endsAt = v.now + 3 * day;
        const char* tasks[] = {"Win 3 matches", "Play 10 spells", "Topple 2 towers", "Win with a Rare"};
        for (int i = 0; i < 4; ++i) {
            Arena::TaskView task;
            task.text = tasks[i];
            task.goal = i + 2;
            task.progress = i % 2 == 0 ? i + 2 : 1;
            task.done = i % 2 == 0;
            r.tasks.push_back(std::move(task));
        }
        v.rally = std::move(r);
        return v;
    }

    static HttpReply Ok(std::string body) { return HttpReply{200, std::move(body), "application/json", 0}; }
    static HttpReply Failed() {
        return HttpReply{500, R"({"error":"the stall is shut"})", "application/json", 0};
    }

    // Makes the screens draw a new profile: the service answers the next refresh with it.
    static void UseProfile(HomeRig& rig, const std::function<void(Arena::ProfileView&)>& edit) {
        rig.Meta().Service().ReplyOnce("GET /api/profile", Ok(Profile(edit)));
        rig.Meta().Api().Refresh();
        rig.Pump();
    }
};

} // namespace Quildor::Testing
