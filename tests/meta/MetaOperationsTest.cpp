/*
 * Runs the client's operations against the loopback service and checks what they send, which
 * replies they accept, and what they leave behind in the cache, the two stores and the player's
 * error text. A test typically queues a reply with ReplyOnce, calls an operation, settles, and
 * compares the callback's result with that state. A queued reply is used up by the next matching
 * request, after which the route's standing reply answers again, so the order of queuing and
 * calling matters. One shared table of operations lets the same malformed bodies be fed to many of
 * them.
 */
#include <functional>
#include <sys/stat.h>

#include "tests/meta/MetaApiFixture.h"

namespace Quildor::Arena {
namespace {

using Quildor::Testing::MetaService;

// The one text for a reply that arrived but could not be used, as opposed to a refusal or an
// unreachable server.
const std::string NotUnderstood(MetaApi::NotUnderstoodText);

// With nothing stored for the base, SignIn goes straight to the guest route. Changed is raised
// before the callback, and by then the account is in use and stored.
TEST_F(MetaApiFixture, SignInWithoutAnAccountMakesAGuest) {
    int calls = 0;
    api->SignIn([&](bool ok) {
        ++calls;
        events.push_back(ok ? "done" : "failed");
    });
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"changed guest-1", "done"}));

    const auto guests = service.RequestsTo("POST /api/guest");
    ASSERT_EQ(guests.size(), 1u);
    EXPECT_EQ(guests[0].Body, R"({"name":"Player"})");
    EXPECT_FALSE(guests[0].Header("Authorization"));
    EXPECT_EQ(api->Id(), "guest-1");
    EXPECT_EQ(api->HelloLine(), "hello guest-1 guest-secret-1");
    // The two halves of the account lie in different stores under keys that share the prefix
    // "acct:<base>:".
    EXPECT_EQ(settings->GetString("acct:" + BaseUrl() + ":id"), "guest-1");
    EXPECT_EQ(credentials->Read("acct:" + BaseUrl() + ":secret"), "guest-secret-1");
    // The guest reply brings the profile with it, so no separate profile request follows.
    EXPECT_EQ(service.Requests().size(), 1u);
}

// SignIn first tries the stored account by asking for its profile. On a 401 it asks for a guest
// and stores that one under the same keys, and the caller sees a single successful callback for
// both steps.
TEST_F(MetaApiFixture, AnAccountTheServiceRefusesIsReplacedByAGuest) {
    // Writes the stores and then restarts the client, so the account is read back the way it would
    // be at launch.
    StoreAccount("old-1", "old-secret");
    service.ReplyOnce("GET /api/profile", Reply(401, R"({"error":"who?"})"));
    int calls = 0;
    bool result = false;
    api->SignIn([&](bool ok) {
        ++calls;
        result = ok;
    });
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result);
    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Target, "/api/profile");
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer old-1:old-secret");
    EXPECT_EQ(requests[1].Target, "/api/guest");
    // The refused account must not be sent along when asking for a new one.
    EXPECT_FALSE(requests[1].Header("Authorization"));
    EXPECT_EQ(api->Id(), "guest-1");
    EXPECT_EQ(credentials->Read("acct:" + BaseUrl() + ":secret"), "guest-secret-1");
}

// Two conditions protect a stored account: nothing but a 401 status leads on to the guest route,
// and the old account stays in place until a usable guest reply has arrived. A temporary server
// error must not cost the player a wallet account.
TEST_F(MetaApiFixture, OtherSignInFailuresKeepTheStoredAccount) {
    struct Case {
        const char* name;
        // The replies in the order SignIn will need them: the profile first, then the guest if it
        // gets that far.
        std::vector<std::pair<const char*, Quildor::Testing::HttpReply>> replies;
    };
    const Case cases[] = {
        // A refusal whose text happens to read like the 401 one is still not a 401.
        {"error text like a 401",
         {{"GET /api/profile", Reply(403, R"({"error":"Account not recognised by this server"})")}}},
        {"server error", {{"GET /api/profile", Reply(500, "")}}},
        {"profile not understood", {{"GET /api/profile", Reply(200, "<html>")}}},
        {"401, then the guest fails",
         {{"GET /api/profile", Reply(401, "")}, {"POST /api/guest", Reply(500, "")}}},
        {"401, then a guest without id",
         {{"GET /api/profile", Reply(401, "")}, {"POST /api/guest", Reply(200, R"({"secret":"s"})")}}},
    };
    for (const Case& c : cases) {
        // Stores the account anew and recreates the client, so no row depends on what the one
        // before it left.
        StoreAccount("wallet-7", "wallet-secret");
        for (const auto& [route, reply] : c.replies) service.ReplyOnce(route, reply);
        int calls = 0;
        bool result = true;
        api->SignIn([&](bool ok) {
            ++calls;
            result = ok;
        });
        Settle();
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_FALSE(result) << c.name;
        ASSERT_TRUE(api->Error()) << c.name;
        EXPECT_EQ(settings->GetString("acct:" + BaseUrl() + ":id"), "wallet-7") << c.name;
        EXPECT_EQ(credentials->Read("acct:" + BaseUrl() + ":secret"), "wallet-secret") << c.name;
        // One reply is for the profile and the rest are for the guest route. The "server error"
        // row has 1 reply, so 0 guest requests are expected; the rows that begin with a 401 have
        // 2, so 1 is expected.
        EXPECT_EQ(service.RequestsTo("POST /api/guest").size(), c.replies.size() - 1) << c.name;
        // The count above covers the service's whole record, so it has to be emptied between rows.
        service.ClearRequests();
    }
}

TEST_F(MetaApiFixture, AGuestReplyWithoutAnIdIsNotUnderstood) {
    // The id inside the profile doesn't stand in for the missing one at the top level. The reply
    // is refused as a whole: its profile is not cached and its secret not used.
    service.ReplyOnce("POST /api/guest", Reply(200, R"({"secret":"s","profile":{"id":"x"}})"));
    int calls = 0;
    api->SignIn([&](bool ok) {
        ++calls;
        EXPECT_FALSE(ok);
    });
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(api->Error(), NotUnderstood);
    EXPECT_FALSE(api->SignedIn());
    EXPECT_FALSE(api->Profile());
    EXPECT_FALSE(settings->HasKey("acct:" + BaseUrl() + ":id"));
}

TEST_F(MetaApiFixture, OperationsSendTheirPathsAndBodies) {
    SignInAsGuest();
    struct Case {
        const char* name;
        // Starts the operation on the fixture's client; the result is ignored, since this table is
        // about the request.
        std::function<void(MetaApi&)> call;
        const char* method;
        const char* target;
        const char* body; // nullptr: no body
    };
    // Ids placed in a path are percent-encoded. "a b/c?d" becomes "a%20b%2Fc%3Fd", so its slash
    // and question mark can't end the segment. An id that is exactly ".." has its dots encoded
    // too, because a bare dot-dot segment means the parent path; in "../x?y" encoding the slash is
    // enough.
    const Case cases[] = {
        {"refresh", [](MetaApi& a) { a.Refresh(); }, "GET", "/api/profile", nullptr},
        {"rename", [](MetaApi& a) { a.Rename("Hana"); }, "POST", "/api/name", R"({"name":"Hana"})"},
        {"deck",
         [](MetaApi& a) {
             a.SetDeck({"a", "b"});
         },
         "POST", "/api/deck", R"({"cards":["a","b"]})"},
        {"upgrade", [](MetaApi& a) { a.Upgrade("fox-fire"); }, "POST", "/api/cards/fox-fire/upgrade",
         nullptr},
        {"unlock", [](MetaApi& a) { a.Unlock(2); }, "POST", "/api/chests/2/unlock", nullptr},
        {"open for gems", [](MetaApi& a) { a.Open(3, true, {}); }, "POST", "/api/chests/3/open?gems=true",
         nullptr},
        {"open", [](MetaApi& a) { a.Open(3, false, {}); }, "POST", "/api/chests/3/open", nullptr},
        {"buy", [](MetaApi& a) { a.Buy("coins-pile"); }, "POST", "/api/shop/buy",
         R"({"offer":"coins-pile"})"},
        {"odds", [](MetaApi& a) { a.Odds({}); }, "GET", "/api/odds", nullptr},
        {"shop", [](MetaApi& a) { a.Shop({}); }, "GET", "/api/shop", nullptr},
        {"device start", [](MetaApi& a) { a.StartDeviceSignIn({}); }, "POST", "/api/auth/device",
         R"({"device":"Test Rig"})"},
        {"device poll", [](MetaApi& a) { a.PollDeviceSignIn("a b/c?d", {}); }, "GET",
         "/api/auth/device/a%20b%2Fc%3Fd", nullptr},
        {"order", [](MetaApi& a) { a.Order("gems-small", {}); }, "POST", "/api/orders",
         R"({"pack":"gems-small","provider":"sandbox"})"},
        {"order status", [](MetaApi& a) { a.OrderStatus("ord-1", {}); }, "GET", "/api/orders/ord-1", nullptr},
        // Ids come from the service's replies: they stay inside their one path segment.
        {"order status, hostile id", [](MetaApi& a) { a.OrderStatus("../x?y", {}); }, "GET",
         "/api/orders/..%2Fx%3Fy", nullptr},
        {"upgrade, dot-dot id", [](MetaApi& a) { a.Upgrade(".."); }, "POST", "/api/cards/%2E%2E/upgrade",
         nullptr},
        {"catalogue", [](MetaApi& a) { a.LoadCatalog(); }, "GET", "/api/catalog", nullptr},
        {"wardrobe", [](MetaApi& a) { a.Wardrobe({}); }, "GET", "/api/wardrobe", nullptr},
        {"buy item", [](MetaApi& a) { a.BuyItem("lantern-blue"); }, "POST", "/api/wardrobe/buy",
         R"({"item":"lantern-blue"})"},
        {"equip emote", [](MetaApi& a) { a.Equip("emote", "wave", {}, 2); }, "POST", "/api/wardrobe/equip",
         R"({"kind":"emote","item":"wave","card":"","slot":2})"},
        {"equip portrait", [](MetaApi& a) { a.Equip("portrait", "fox-gold", {}, 0, "fox-fire"); }, "POST",
         "/api/wardrobe/equip", R"({"kind":"portrait","item":"fox-gold","card":"fox-fire","slot":0})"},
        {"pass", [](MetaApi& a) { a.Pass({}); }, "GET", "/api/pass", nullptr},
        {"claim all", [](MetaApi& a) { a.Claim(0, {}); }, "POST", "/api/pass/claim/0", nullptr},
        {"premium", [](MetaApi& a) { a.BuyPremium({}); }, "POST", "/api/pass/premium", nullptr},
        {"sign out", [](MetaApi& a) { a.SignOutDevice({}); }, "POST", "/api/auth/signout", nullptr},
    };
    // The rows share one signed-in client. Sign out stands last because it drops the account whose
    // header the other rows expect.
    for (const Case& c : cases) {
        // Empties the record, so that requests[0] below is this row's own request.
        service.ClearRequests();
        c.call(*api);
        Settle();
        const auto requests = service.Requests();
        // At least one instead of exactly one: the first request is compared, and a follow-up
        // request by the operation is allowed.
        ASSERT_GE(requests.size(), 1u) << c.name;
        const auto& r = requests[0];
        EXPECT_EQ(r.Method, c.method) << c.name;
        EXPECT_EQ(r.Target, c.target) << c.name;
        EXPECT_EQ(r.Body, c.body ? c.body : "") << c.name;
        // The header must be present exactly when the row has a body.
        EXPECT_EQ(r.Header("Content-Type").has_value(), c.body != nullptr) << c.name;
        if (std::string_view(c.name) != "sign out") {
            EXPECT_EQ(r.Header("Authorization"), "Bearer guest-1:guest-secret-1") << c.name;
        }
    }
}

// Every operation, with a success test and the result it reports, for the table below.
struct Operation {
    const char* name;
    // The method and path as the service matches them, with "*" in place of a segment that varies,
    // such as the chest number.
    const char* route;
    // Starts the operation and reports through the second argument whether it succeeded, whatever
    // type its real callback takes.
    std::function<void(MetaApi&, std::function<void(bool)>)> call;
};

// Operations that hand back an optional are reduced to whether it holds a value. The inner lambdas
// copy the done callback, because the reply arrives during Settle, long after the outer lambda has
// returned.
const Operation Operations[] = {
    {"refresh", "GET /api/profile", [](MetaApi& a, auto done) { a.Refresh(done); }},
    {"deck", "POST /api/deck", [](MetaApi& a, auto done) { a.SetDeck({"a"}, done); }},
    {"open", "POST /api/chests/*/open",
     [](MetaApi& a, auto done) { a.Open(1, false, [done](auto loot) { done(loot.has_value()); }); }},
    {"odds", "GET /api/odds", [](MetaApi& a, auto done) { a.Odds([done](auto v) { done(v.has_value()); }); }},
    {"shop", "GET /api/shop", [](MetaApi& a, auto done) { a.Shop([done](auto v) { done(v.has_value()); }); }},
    {"catalogue", "GET /api/catalog", [](MetaApi& a, auto done) { a.LoadCatalog(done); }},
    {"wardrobe", "GET /api/wardrobe",
     [](MetaApi& a, auto done) { a.Wardrobe([done](auto w) { done(w.has_value()); }); }},
    {"equip", "POST /api/wardrobe/equip",
     [](MetaApi& a, auto done) { a.Equip("hall", "h1", [done](auto w) { done(w.has_value()); }); }},
    {"pass", "GET /api/pass", [](MetaApi& a, auto done) { a.Pass([done](auto p) { done(p.has_value()); }); }},
    {"claim", "POST /api/pass/claim/*",
     [](MetaApi& a, auto done) {
         // The pass and the granted rewards come together or not at all, so a caller never gets
         // one without the other.
         a.Claim(1, [done](auto p, auto g) {
             EXPECT_EQ(p.has_value(), g.has_value());
             done(p.has_value());
         });
     }},
    {"premium", "POST /api/pass/premium",
     [](MetaApi& a, auto done) { a.BuyPremium([done](auto p) { done(p.has_value()); }); }},
    {"order", "POST /api/orders",
     [](MetaApi& a, auto done) {
         // The same pairing holds for the order id and its checkout page.
         a.Order("gems-small", [done](auto order, auto checkout) {
             EXPECT_EQ(order.has_value(), checkout.has_value());
             done(order.has_value());
         });
     }},
    {"order status", "GET /api/orders/*",
     [](MetaApi& a, auto done) { a.OrderStatus("ord-1", [done](auto s) { done(s.has_value()); }); }},
    {"device start", "POST /api/auth/device",
     [](MetaApi& a, auto done) { a.StartDeviceSignIn([done](auto s) { done(s.has_value()); }); }},
    {"device poll", "GET /api/auth/device/*",
     [](MetaApi& a, auto done) { a.PollDeviceSignIn("dev-1", [done](auto c) { done(c.has_value()); }); }},
};

// Feeds 5 unusable bodies to each of the 15 operations in the table, all with status 200, so the
// failure has to come from reading the body and not from the status.
TEST_F(MetaApiFixture, RepliesThatAreNotTheExpectedJsonFailOnceWithTheNotUnderstoodText) {
    SignInAsGuest();
    // Empty, not JSON, cut short, the other kind of JSON value, and an object whose keys each
    // operation knows but with values of the wrong kind.
    const std::string wrongKinds = R"({"id":5,"name":5,"coins":"x","profile":5,"pass":5,"loot":5,"order":5,)"
                                   R"("deviceCode":5,"status":5})";
    const std::string bodies[] = {"", "<html>oops</html>", "{\"cut", "[1,2]", wrongKinds};
    for (const Operation& op : Operations) {
        // These three routes answer with a JSON array at the top level, so "[1,2]" would not be
        // the other kind of value for them.
        const bool array = std::string_view(op.route) == "GET /api/odds" ||
                           std::string_view(op.route) == "GET /api/shop" ||
                           std::string_view(op.route) == "GET /api/catalog";
        for (const std::string& body : bodies) {
            // The odds, shop and catalogue replies are arrays; an object is what they do not expect.
            const std::string text = array && body == "[1,2]" ? "{\"items\":[]}" : body;
            service.ReplyOnce(op.route, Reply(200, text));
            int calls = 0;
            // Starts as true, so that the expected false must come from the callback.
            bool result = true;
            op.call(*api, [&](bool ok) {
                ++calls;
                result = ok;
            });
            Settle();
            EXPECT_EQ(calls, 1) << op.name << " <- " << text;
            EXPECT_FALSE(result) << op.name << " <- " << text;
            EXPECT_EQ(api->Error(), NotUnderstood) << op.name << " <- " << text;
            // An unreadable reply says nothing about the account, so it must not sign the player
            // out.
            EXPECT_EQ(api->SignedIn(), true) << op.name;
        }
        // And the standing reply of the same route succeeds.
        bool result = false;
        // The same call with the same arguments now succeeds, which shows that the bodies caused
        // the failures above. It also clears the error text they left.
        op.call(*api, [&](bool ok) { result = ok; });
        Settle();
        EXPECT_TRUE(result) << op.name;
        EXPECT_FALSE(api->Error()) << op.name;
    }
}

TEST_F(MetaApiFixture, AnOpenReplyWithoutLootChangesNothing) {
    SignInAsGuest();
    // The profile in this reply is well formed and has 1 coin, but the loot is missing. The reply
    // has to be judged as a whole before anything from it is cached: Changed is not raised and the
    // coins stay at 500.
    service.ReplyOnce("POST /api/chests/*/open", Reply(200, R"({"profile":{"id":"guest-1","coins":1}})"));
    int calls = 0;
    api->Open(0, true, [&](std::optional<Loot> loot) {
        ++calls;
        EXPECT_FALSE(loot);
    });
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(api->Error(), NotUnderstood);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(api->Profile()->coins, 500);
}

TEST_F(MetaApiFixture, OpenHandsOnTheLootAfterTheProfile) {
    SignInAsGuest();
    // When the callback runs, the profile from the same reply is already in place and announced,
    // so a screen that opens on the loot can read the new balances.
    api->Open(0, false, [&](std::optional<Loot> loot) {
        ASSERT_TRUE(loot);
        events.push_back("loot " + loot->chest + " " + std::to_string(loot->cards.size()));
    });
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"changed guest-1", "loot wood 1"}));
}

// An empty array is a successful answer with no entries, while a failed request gives no array at
// all. Callers must keep the two apart.
TEST_F(MetaApiFixture, ArraysComeBackWholeOrNotAtAll) {
    // Replies queued on one route are used in the order they were queued: the first call gets the
    // empty array, the second the 500, and the third the standing reply.
    service.ReplyOnce("GET /api/odds", Reply(200, "[]"));
    service.ReplyOnce("GET /api/odds", Reply(500, ""));
    std::vector<std::optional<std::vector<OddsView>>> answers;
    api->Odds([&](auto odds) { answers.push_back(std::move(odds)); });
    Settle();
    api->Odds([&](auto odds) { answers.push_back(std::move(odds)); });
    Settle();
    api->Odds([&](auto odds) { answers.push_back(std::move(odds)); });
    Settle();
    ASSERT_EQ(answers.size(), 3u);
    ASSERT_TRUE(answers[0]);
    EXPECT_TRUE(answers[0]->empty());
    EXPECT_FALSE(answers[1]);
    ASSERT_TRUE(answers[2]);
    ASSERT_EQ(answers[2]->size(), 1u);
    // Comparing doubles for equality works here because these are small whole numbers, which a
    // double holds exactly.
    EXPECT_EQ((*answers[2])[0].percent, (std::vector<double>{80, 18, 2, 0}));
}

// The catalogue is cached apart from the wardrobe, and a wardrobe reply may bring items that
// replace it. A missing items array means no news and keeps the old catalogue; a present one
// counts even when it is empty.
TEST_F(MetaApiFixture, AWardrobeWithoutItemsKeepsTheCatalogueAndTheBuiltInCaptains) {
    SignInAsGuest();
    api->LoadCatalog();
    Settle();
    ASSERT_TRUE(api->Catalog());
    ASSERT_EQ(api->Catalog()->size(), 1u);

    // Has a look and gems but neither items nor captains, so both must arrive as absent and not as
    // empty lists.
    service.ReplyOnce("GET /api/wardrobe", Reply(200, R"({"look":{"captain":"oni"},"gems":1})"));
    std::optional<WardrobeView> answer;
    api->Wardrobe([&](auto w) { answer = std::move(w); });
    Settle();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->captains); // absent: the caller shows the built-in three
    EXPECT_FALSE(answer->items);
    ASSERT_TRUE(api->WardrobeNow());
    EXPECT_EQ(api->WardrobeNow()->look->captain, "oni");
    ASSERT_TRUE(api->Catalog());
    EXPECT_EQ(api->Catalog()->size(), 1u);

    // The same through a wardrobe call's envelope.
    service.ReplyOnce("POST /api/wardrobe/buy",
                      Reply(200, R"({"wardrobe":{"gems":2},"profile":{"id":"guest-1"}})"));
    // The answer to a purchase wraps the wardrobe in an outer object beside the profile, but the
    // rule for absent items is the same.
    api->BuyItem("x");
    Settle();
    EXPECT_EQ(api->Catalog()->size(), 1u);
    // The wardrobe itself was replaced, with gems going from 1 to 2, although the catalogue
    // stayed.
    EXPECT_EQ(api->WardrobeNow()->gems, 2);

    // An items array that is present, even empty, does replace the catalogue.
    service.ReplyOnce("GET /api/wardrobe", Reply(200, R"({"items":[],"captains":[]})"));
    api->Wardrobe({});
    Settle();
    ASSERT_TRUE(api->Catalog());
    // Present but empty: the one cached item is gone.
    EXPECT_TRUE(api->Catalog()->empty());
    ASSERT_TRUE(api->WardrobeNow()->captains);
    EXPECT_TRUE(api->WardrobeNow()->captains->empty());
}

// The callbacks read the client's cache and not just their arguments, so the caches must be filled
// before the callback runs and not after it.
TEST_F(MetaApiFixture, WardrobeAndPassCallsUpdateTheCacheBeforeCallingBack) {
    SignInAsGuest();
    api->Equip("emote", "wave", [&](std::optional<WardrobeView> w) {
        ASSERT_TRUE(w);
        // Reads the client from inside its own callback, which has to be allowed.
        ASSERT_TRUE(api->WardrobeNow());
        events.push_back("equipped, catalogue " +
                         std::to_string(api->Catalog() ? api->Catalog()->size() : 0));
    });
    Settle();
    // The first argument is the new pass and the second the rewards this claim granted; 0 claims
    // everything that is open.
    api->Claim(0, [&](std::optional<PassView> pass, std::optional<std::vector<RewardView>> granted) {
        ASSERT_TRUE(pass);
        ASSERT_TRUE(granted);
        ASSERT_TRUE(api->PassNow());
        events.push_back("claimed " + std::to_string(granted->size()) + " " + api->PassNow()->name);
    });
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"changed guest-1", "equipped, catalogue 1", "changed guest-1",
                                                "claimed 1 Lantern Festival"}));

    // Taking an account into use drops the cached pass and wardrobe, not the profile.
    service.Reply("GET /api/profile", Reply(401, ""));
    // The standing 401 above makes SignIn fall back to a guest. This guest reply has an id and a
    // secret but no profile, so the profile that is still there at the end is the one cached
    // before the change of account.
    service.ReplyOnce("POST /api/guest", Reply(200, R"({"id":"guest-2","secret":"s2"})"));
    api->SignIn({});
    Settle();
    EXPECT_FALSE(api->PassNow());
    EXPECT_FALSE(api->WardrobeNow());
    EXPECT_TRUE(api->Profile());
    EXPECT_EQ(api->Id(), "guest-2");
}

TEST_F(MetaApiFixture, TheWalletStartCompletesOrRefusesItsPage) {
    SignInAsGuest();
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::optional<std::string> url; // nothing: the start fails
        std::optional<std::string> error;
    };
    // The fields shared by the rows that differ in their address alone. The user code contains a
    // space and a slash on purpose, so that its encoding shows in the built link.
    const std::string codes = R"("deviceCode":"dev-9","userCode":"AB CD/1")";
    // An empty address is replaced by the service's own link page with the user code
    // percent-encoded: "AB CD/1" becomes "AB%20CD%2F1". An address starting with a slash is joined
    // to the base, and an https address is passed on unchanged. The script and file schemes are
    // refused, since the page is meant to be opened. A 404 gets its own text in place of the
    // reply's error, while a 403 shows the error as sent.
    const Case cases[] = {
        {"empty url", 200, "{" + codes + R"(,"url":""})", BaseUrl() + "/link.html?code=AB%20CD%2F1",
         std::nullopt},
        {"relative url", 200, "{" + codes + R"(,"url":"/wallet/link?x=1"})", BaseUrl() + "/wallet/link?x=1",
         std::nullopt},
        {"web address", 200, "{" + codes + R"(,"url":"https://wallet.example/link"})",
         "https://wallet.example/link", std::nullopt},
        {"script address", 200, "{" + codes + R"j(,"url":"javascript:alert(1)"})j", std::nullopt,
         NotUnderstood},
        {"file address", 200, "{" + codes + R"(,"url":"file:///etc/passwd"})", std::nullopt, NotUnderstood},
        {"not open yet", 404, R"({"error":"not found"})", std::nullopt,
         std::string(MetaApi::WalletClosedText)},
        {"no user code", 200, R"({"deviceCode":"dev-9","userCode":""})", std::nullopt, NotUnderstood},
        {"not JSON", 200, "ok", std::nullopt, NotUnderstood},
        {"refused", 403, R"({"error":"Wallets are off"})", std::nullopt, "Wallets are off"},
    };
    for (const Case& c : cases) {
        service.ReplyOnce("POST /api/auth/device", Reply(c.status, c.body));
        int calls = 0;
        std::optional<DeviceStart> start;
        api->StartDeviceSignIn([&](std::optional<DeviceStart> s) {
            ++calls;
            start = std::move(s);
        });
        Settle();
        EXPECT_EQ(calls, 1) << c.name;
        // The caller gets either a complete start with an address it can open or nothing.
        EXPECT_EQ(start.has_value(), c.url.has_value()) << c.name;
        // The check above doesn't stop the test on a mismatch, so both values are tested before
        // they are read.
        if (start && c.url) {
            EXPECT_EQ(start->url, *c.url) << c.name;
        }
        EXPECT_EQ(api->Error(), c.error) << c.name;
    }
}

TEST_F(MetaApiFixture, PollingTakesTheWalletAccountOnlyWhenDone) {
    SignInAsGuest();
    struct Case {
        const char* name;
        int status;
        const char* body;
        // The sign-in status handed to the callback, as opposed to the HTTP status above it.
        std::optional<std::string> status_; // nothing: no record
        const char* id;                     // the account held afterwards
    };
    // The rows share one client, and the last one changes its account, so it has to come after
    // those that expect the guest. A 404 is an answer, reported as "gone", while a 500 or
    // unreadable text yields no record. With an empty key the status is still handed on as "done",
    // but the account is not taken, because it could not be used to sign in.
    const Case cases[] = {
        {"waiting", 200, R"({"status":"pending"})", "pending", "guest-1"},
        {"gone", 404, R"({"error":"unknown code"})", "gone", "guest-1"},
        {"done without key", 200, R"({"status":"done","id":"w-1","key":""})", "done", "guest-1"},
        {"expired", 200, R"({"status":"expired"})", "expired", "guest-1"},
        {"failure", 500, "", std::nullopt, "guest-1"},
        {"not JSON", 200, "done!", std::nullopt, "guest-1"},
        {"done", 200, R"({"status":"done","id":"w-1","key":"wallet-key","name":"Hana"})", "done", "w-1"},
    };
    for (const Case& c : cases) {
        service.ReplyOnce("GET /api/auth/device/*", Reply(c.status, c.body));
        int calls = 0;
        std::optional<DeviceCheck> check;
        api->PollDeviceSignIn("dev-1", [&](std::optional<DeviceCheck> k) {
            ++calls;
            check = std::move(k);
            // Goes into the same list as Changed, so the order of the two can be checked after the
            // loop.
            events.push_back("polled");
        });
        Settle();
        EXPECT_EQ(calls, 1) << c.name;
        // Turns a missing record into an empty optional, so one comparison covers both kinds of
        // row.
        EXPECT_EQ(check ? std::optional(check->status) : std::nullopt, c.status_) << c.name;
        EXPECT_EQ(api->Id(), c.id) << c.name;
    }
    // The finished sign-in stored the wallet account and refreshed the profile with it before
    // calling back.
    EXPECT_EQ(settings->GetString("acct:" + BaseUrl() + ":id"), "w-1");
    EXPECT_EQ(credentials->Read("acct:" + BaseUrl() + ":secret"), "wallet-key");
    const auto refreshes = service.RequestsTo("GET /api/profile");
    // Exactly one: the rows that left the guest in place asked for no profile.
    ASSERT_EQ(refreshes.size(), 1u);
    // The wallet account must already be in use when the refresh is sent, or the profile would be
    // fetched for the guest.
    EXPECT_EQ(refreshes[0].Header("Authorization"), "Bearer w-1:wallet-key");
    // Needed before the last two entries are read by position.
    ASSERT_GE(events.size(), 2u);
    // The id is still the guest's because the service's standing profile reply is the same
    // whichever account asks.
    EXPECT_EQ(events[events.size() - 2], "changed guest-1");
    EXPECT_EQ(events.back(), "polled");
}

// A 401 counts as signed out, since the service no longer knows the account and there is nothing
// left to end there. After a 500 the outcome is unknown, so the client keeps the account and its
// cached data, and the player can try again.
TEST_F(MetaApiFixture, SignOutDropsTheAccountAlsoWhenTheServiceForgotIt) {
    struct Case {
        const char* name;
        int status;
        bool signedOut;
    };
    const Case cases[] = {
        {"accepted", 200, true}, {"unknown account", 401, true}, {"server error", 500, false}};
    for (const Case& c : cases) {
        // Signs in again for each row, because the one before it may have dropped the account.
        SignInAsGuest();
        // Fills the catalogue and the pass first, so the checks below can tell what is dropped
        // from what was never there.
        api->LoadCatalog();
        api->Pass({});
        Settle();
        // Loading may have raised events, which must not be taken for ones caused by the sign-out.
        events.clear();
        service.ReplyOnce("POST /api/auth/signout", Reply(c.status, c.status == 200 ? "{}" : ""));
        int calls = 0;
        api->SignOutDevice([&](bool ok) {
            ++calls;
            EXPECT_EQ(ok, c.signedOut) << c.name;
        });
        Settle();
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(api->SignedIn(), !c.signedOut) << c.name;
        EXPECT_EQ(api->Profile().has_value(), !c.signedOut) << c.name;
        EXPECT_EQ(api->PassNow().has_value(), !c.signedOut) << c.name;
        EXPECT_EQ(api->Error().has_value(), !c.signedOut) << c.name;
        // The catalogue outlives the account in every row, while the profile and pass go with it.
        EXPECT_TRUE(api->Catalog()) << c.name;
        EXPECT_TRUE(events.empty()) << c.name; // no Changed
        EXPECT_EQ(settings->HasKey("acct:" + BaseUrl() + ":id"), !c.signedOut) << c.name;
        // A second store opened on the same folder reads the file, which shows that the removal
        // was saved and not just made in memory.
        EXPECT_EQ(Engine::SettingsStore(root / "config").HasKey("acct:" + BaseUrl() + ":id"), !c.signedOut)
            << c.name;
        EXPECT_EQ(credentials->Read("acct:" + BaseUrl() + ":secret").has_value(), !c.signedOut) << c.name;
        // The two sides must differ: there is a hello line exactly when the player is still signed
        // in.
        EXPECT_FALSE(api->HelloLine().has_value() == c.signedOut) << c.name;
    }
}

// The checkout is accepted as a path that starts with a single slash, and the page is the base
// with that path appended. Other forms could name a different host: a double slash starts a new
// host in a relative address, and "@evil.example/phish" joined to the base would turn the base's
// host and port into user info. Slashes inside the query are fine; a raw space is not.
TEST_F(MetaApiFixture, ACheckoutPageMustStayOnTheService) {
    SignInAsGuest();
    struct Case {
        const char* checkout;
        bool accepted;
    };
    const Case cases[] = {
        {"/checkout/ord-1", true},
        {"/pay?order=1&x=/y", true},
        {"//evil.example/phish", false},
        {"https://evil.example/phish", false},
        {"@evil.example/phish", false},
        {"checkout/ord-1", false},
        {"", false},
        {"/a b", false},
    };
    for (const Case& c : cases) {
        // The checkout text is put between the quotes as it stands, so a row must not contain a
        // quote or a backslash.
        service.ReplyOnce("POST /api/orders",
                          Reply(200, std::string(R"({"order":"ord-5","checkout":")") + c.checkout + "\"}"));
        int calls = 0;
        std::optional<std::string> order, page;
        api->Order("gems-small", [&](auto o, auto p) {
            ++calls;
            order = std::move(o);
            page = std::move(p);
        });
        Settle();
        EXPECT_EQ(calls, 1) << c.checkout;
        // A refused page withholds the order id as well, so the caller can't go on with half a
        // result.
        EXPECT_EQ(order.has_value(), c.accepted) << c.checkout;
        if (c.accepted) {
            EXPECT_EQ(order, "ord-5");
            // The caller receives a full address, for example the base followed by
            // "/checkout/ord-1".
            EXPECT_EQ(page, BaseUrl() + c.checkout);
            EXPECT_FALSE(api->Error());
        } else {
            EXPECT_FALSE(page) << c.checkout;
            EXPECT_EQ(api->Error(), NotUnderstood) << c.checkout;
        }
    }
}

TEST_F(MetaApiFixture, OrderStatusHandsOnTheStatusText) {
    std::optional<std::string> status;
    // Runs without a sign-in and hands back the status as plain text, without mapping it to known
    // values.
    api->OrderStatus("ord-1", [&](auto s) { status = std::move(s); });
    Settle();
    EXPECT_EQ(status, "paid");
}

TEST_F(MetaApiFixture, TheSecretAppearsInNoLogLineAndNoSettingsFile) {
    const std::string secret = "guest-secret-1";
    // Walk through sign-in, failures and a wallet switch, with every log line kept.
    api->SignIn({});
    Settle();
    service.ReplyOnce("GET /api/profile", Reply(500, ""));
    // The thrown exception must be caught on the way out of the client, or Settle would not return
    // normally. Its log line also guarantees that the checks below have at least one line to look
    // at.
    api->Refresh([](bool) { throw std::runtime_error("a caller's callback failed"); });
    Settle();
    service.ReplyOnce("GET /api/auth/device/*",
                      Reply(200, R"({"status":"done","id":"w-2","key":"wallet-key-2"})"));
    // Finishing with a new key switches the account, so a second secret passes through storing and
    // refreshing. The empty callback must be accepted.
    api->PollDeviceSignIn("dev", {});
    Settle();
    // Adds a connection failure on a different base, as that path builds its error text from the
    // address and the transport's message.
    api->SetServer("ws://127.0.0.1:" + std::to_string(ClosedPort()) + "/play");
    api->Refresh();
    Settle();

    const auto lines = LogLines();
    EXPECT_FALSE(lines.empty()); // the failed callback was logged
    // The prefix check comes along with the secret checks: a line without the prefix would be one
    // that no one expected in this log.
    for (const std::string& line : lines) {
        EXPECT_TRUE(line.starts_with("Quildor ")) << line;
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
        EXPECT_EQ(line.find("wallet-key-2"), std::string::npos) << line;
    }
    const std::string settingsText = ReadFile(settings->File());
    EXPECT_EQ(settingsText.find(secret), std::string::npos);
    EXPECT_EQ(settingsText.find("wallet-key-2"), std::string::npos);
    // The key must be found here; otherwise its absence from the log and the settings could simply
    // mean that it was never stored.
    EXPECT_NE(ReadFile(credentials->File()).find("wallet-key-2"), std::string::npos);
    struct stat info {};
    // Stops the test on failure, because the mode below would mean nothing without a successful
    // call.
    ASSERT_EQ(::stat(credentials->File().c_str(), &info), 0);
    // The mask keeps the nine permission bits and drops the file type. 0600 lets the owner read
    // and write and gives group and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

} // namespace
} // namespace Quildor::Arena
