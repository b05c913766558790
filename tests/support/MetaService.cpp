/*
 * Answers meta-game requests from a table of canned JSON replies. A handler matches a request's
 * method and path against the routes, records it, then sends the oldest queued one-time reply or,
 * with none queued, a copy of the standing one. The test's calls and the handler work on one
 * shared state behind a mutex, so a reply changed after the handler was installed takes effect on
 * the next request.
 */
#include "tests/support/MetaService.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>

namespace Quildor::Testing {

namespace {

const std::string Profile =
    R"({"id":"guest-1","name":"Player","nextChest":"wood","wallet":"","trophies":120,"bestTrophies":150,)"
    R"("wins":3,"losses":2,"draws":0,"coins":500,"gems":40,"now":1700000000000,)"
    R"("deck":["fox-fire","oni-brute","kappa","tengu","lantern-ghost","umbrella","drummer","healer"],)"
    R"("cards":[{"id":"fox-fire","rarity":"Common","cost":3,"count":4,"level":2,"nextCopies":10,"nextCoins":50,)"
    R"("unlockAt":0,"owned":true}],)"
    R"("chests":[{"slot":0,"openGems":6,"kind":"wood","name":"Wooden chest","secondsLeft":-1,"readyAt":0}],)"
    R"("look":{"captain":"kitsune","costume":"","hall":"","lantern":"","emotes":["wave","cheer"],"portraits":[]},)"
    R"("pass":{"season":"s1","name":"Lantern Festival","running":true,"premium":false,"stamps":40,"tier":2,)"
    R"("tiers":30,"stampsPerTier":100,"claimable":1,"endsAt":1700500000000}})";

const std::string Items = R"([{"id":"wave","kind":"emote","name":"Wave","target":"","source":"default",)"
                          R"("season":"","priceGems":0,"priceCoins":0,"nft":false,"ready":true,"owned":true,)"
                          R"("worn":true}])";

// Items must stay defined above this: strings at namespace scope in one file are initialised in
// order, and the concatenation would otherwise read an unconstructed string.
const std::string Wardrobe =
    R"({"look":{"captain":"kitsune","emotes":["wave"]},"captains":["kitsune","oni","tanuki"],"items":)" +
    Items + R"(,"gems":40,"coins":500})";

const std::string Pass =
    R"({"season":"s1","name":"Lantern Festival","startsAt":1690000000000,)"
    R"("endsAt":1700500000000,"now":1700000000000,"running":true,"week":2,"weeks":6,)"
    R"("stamps":40,"tier":2,"tiers":30,"stampsPerTier":100,"premiumGems":300,"claimable":1,)"
    R"("track":[{"tier":1,"reached":true,"free":[{"kind":"coins","name":"Coins","amount":50}]}],)"
    R"("rally":{"week":2,"stampsEach":10,"gems":20,"tasks":[{"id":"t1","text":"Win 3 matches",)"
    R"("goal":3,"progress":1}]}})";

HttpReply Ok(std::string body) {
    return HttpReply{200, std::move(body), "application/json", 0};
}

// Every route with its standing reply.
std::vector<std::pair<std::string, HttpReply>> StandingReplies() {
    // The order here is the order of Routes(), and a request that fits no entry gets a 404.
    // Replies are fixed text: after POST /api/name the standing profile still carries its old
    // name.
    return {
        {"POST /api/guest", Ok(R"({"id":"guest-1","secret":"guest-secret-1","profile":)" + Profile + "}")},
        {"GET /api/profile", Ok(Profile)},
        {"POST /api/name", Ok(Profile)},
        {"POST /api/deck", Ok(Profile)},
        {"POST /api/cards/*/upgrade", Ok(Profile)},
        {"POST /api/chests/*/unlock", Ok(Profile)},
        {"POST /api/chests/*/open",
         Ok(R"({"loot":{"chest":"wood","coins":15,"cards":[{"id":"fox-fire","rarity":"Common","count":2,)"
            R"("isNew":false}]},"profile":)" +
            Profile + "}")},
        {"POST /api/shop/buy", Ok(Profile)},
        {"GET /api/odds",
         Ok(R"([{"id":"wood","name":"Wooden chest","unlockMinutes":5,"cards":3,"coinsMin":10,)"
            R"("coinsMax":20,"guaranteeRarity":-1,"percent":[80,18,2,0]}])")},
        {"POST /api/auth/device",
         Ok(R"({"deviceCode":"dev-1","userCode":"ABCD-1234","url":"","expiresIn":600,)"
            R"("interval":5})")},
        {"GET /api/auth/device/*", Ok(R"({"status":"pending"})")},
        {"POST /api/auth/signout", Ok("{}")},
        {"GET /api/shop", Ok(R"([{"id":"gems-small","name":"Pouch of gems","kind":"gems","priceIdr":15000,)"
                             R"("priceGems":0,"gems":80,"coins":0}])")},
        {"POST /api/orders",
         Ok(R"({"order":"ord-1","checkout":"/checkout/ord-1","status":"pending","gems":80,)"
            R"("priceIdr":15000})")},
        {"GET /api/orders/*", Ok(R"({"order":"ord-1","status":"paid"})")},
        {"GET /api/catalog", Ok(Items)},
        {"GET /api/wardrobe", Ok(Wardrobe)},
        {"POST /api/wardrobe/buy", Ok(R"({"wardrobe":)" + Wardrobe + R"(,"profile":)" + Profile + "}")},
        {"POST /api/wardrobe/equip", Ok(R"({"wardrobe":)" + Wardrobe + R"(,"profile":)" + Profile + "}")},
        {"GET /api/pass", Ok(Pass)},
        {"POST /api/pass/claim/*",
         Ok(R"({"pass":)" + Pass + R"(,"profile":)" + Profile +
            R"(,"granted":[{"kind":"coins","item":"","itemKind":"","name":"Coins","amount":50}]})")},
        {"POST /api/pass/premium",
         Ok(R"({"pass":)" + Pass + R"(,"profile":)" + Profile + R"(,"granted":[]})")},
        {"GET /api/web/launch", Ok(R"({"live":false})")},
        {"GET /api/web/version", Ok(R"({"rules":1})")},
    };
}

// Splits at each slash and keeps empty pieces: "/api/shop" gives "", "api", "shop", and "/api/"
// ends in an empty piece because the loop still runs when start equals the size. The pieces are
// views into path, which must outlive them.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool Matches(std::string_view route, std::string_view method, std::string_view path) {
    const std::size_t space = route.find(' ');
    if (route.substr(0, space) != method) return false;
    const auto want = Segments(route.substr(space + 1));
    const auto have = Segments(path);
    if (want.size() != have.size()) return false;
    for (std::size_t i = 0; i < want.size(); ++i) {
        // A wildcard accepts any segment but an empty one, which rejects "/api/chests//open".
        if (want[i] == "*" ? have[i].empty() : want[i] != have[i]) return false;
    }
    return true;
}

} // namespace

// Held by shared pointer so that a handler can outlive the service object. Each access after
// construction takes Mutex, as the server's thread and the test's meet here. Standing's keys are
// fixed once the constructor has filled it, while Once gains a route's queue when it is first
// needed.
struct MetaService::State {
    mutable std::mutex Mutex;
    std::map<std::string, HttpReply> Standing;
    std::map<std::string, std::deque<HttpReply>> Once;
    std::vector<std::pair<std::optional<std::string>, HttpRequest>> Received;
};

MetaService::MetaService() : state(std::make_shared<State>()) {
    for (auto& [route, reply] : StandingReplies()) state->Standing.emplace(route, std::move(reply));
}

const std::vector<std::string>& MetaService::Routes() {
    static const std::vector<std::string> routes = [] {
        std::vector<std::string> names;
        for (const auto& [route, reply] : StandingReplies()) names.push_back(route);
        return names;
    }();
    return routes;
}

const std::string& MetaService::DefaultProfile() {
    return Profile;
}

std::optional<std::string> MetaService::RouteOf(std::string_view method, std::string_view target) {
    // Without a query, find gives npos and substr keeps the whole target; "/api/orders/7?x=1" is
    // matched as "/api/orders/7".
    const std::string_view path = target.substr(0, target.find('?'));
    for (const std::string& route : Routes()) {
        if (Matches(route, method, path)) return route;
    }
    return std::nullopt;
}

HttpHandler MetaService::Handler() const {
    return [state = state](const HttpRequest& request) {
        // Done before taking the lock, since matching reads just the constant route list.
        const auto route = RouteOf(request.Method, request.Target);
        std::lock_guard lock(state->Mutex);
        state->Received.emplace_back(route, request);
        if (!route) return HttpReply{404, R"({"error":"not found"})", "application/json", 0};
        // Queued replies go out in the order they were added: with two queued, the third request
        // gets the standing reply. Indexing creates an empty queue on a route's first request,
        // which changes no answer.
        auto& once = state->Once[*route];
        if (!once.empty()) {
            HttpReply reply = std::move(once.front());
            once.pop_front();
            return reply;
        }
        // The lookup cannot miss, because RouteOf picks from the same table the constructor loaded
        // and no code removes a key. The reply is copied, so it remains for later requests.
        return state->Standing.at(*route);
    };
}

void MetaService::Reply(std::string_view route, HttpReply reply) {
    std::lock_guard lock(state->Mutex);
    const auto found = state->Standing.find(std::string(route));
    if (found == state->Standing.end()) throw std::invalid_argument("no such route: " + std::string(route));
    found->second = std::move(reply);
}

void MetaService::ReplyOnce(std::string_view route, HttpReply reply) {
    std::lock_guard lock(state->Mutex);
    if (!state->Standing.contains(std::string(route))) {
        throw std::invalid_argument("no such route: " + std::string(route));
    }
    state->Once[std::string(route)].push_back(std::move(reply));
}

std::vector<HttpRequest> MetaService::Requests() const {
    std::lock_guard lock(state->Mutex);
    std::vector<HttpRequest> out;
    for (const auto& [route, request] : state->Received) out.push_back(request);
    return out;
}

std::vector<HttpRequest> MetaService::RequestsTo(std::string_view route) const {
    std::lock_guard lock(state->Mutex);
    std::vector<HttpRequest> out;
    for (const auto& [matched, request] : state->Received) {
        if (matched && *matched == route) out.push_back(request);
    }
    return out;
}

void MetaService::ClearRequests() {
    std::lock_guard lock(state->Mutex);
    state->Received.clear();
}

} // namespace Quildor::Testing
