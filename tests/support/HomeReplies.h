#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "meta/MetaJson.h"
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
