// Replies that come back after the client moved to another server.
#include <algorithm>
#include <functional>
#include <memory>

#include "tests/meta/MetaApiFixture.h"

namespace Quildor::Arena {
namespace {

using Quildor::Testing::MetaService;

// A second server, B, beside the fixture's A. B holds a wallet-linked account from an earlier
// run; A's account (when there is one) is another.
class MetaServerSwitchTest : public MetaApiFixture {
protected:
    void SetUp() override {
        MetaApiFixture::SetUp();
        serverB = std::make_unique<Quildor::Testing::LoopbackServer>();
        serverB->SetHttpHandler(serviceB.Handler());
    }

    void TearDown() override {
        api.reset();
        serverB.reset();
        MetaApiFixture::TearDown();
    }

    std::string PlayUrlB() const { return "ws://127.0.0.1:" + std::to_string(serverB->Port()) + "/play"; }
    std::string PrefB(const std::string& what) const {
        return "acct:http://127.0.0.1:" + std::to_string(serverB->Port()) + ":" + what;
    }
    std::string PrefA(const std::string& what) const { return "acct:" + BaseUrl() + ":" + what; }

    // A fresh client on A, as after a start-up, with nothing cached.
    void Begin(bool accountAtA) {
        settings->SetString(PrefB("id"), "b-wallet");
        ASSERT_TRUE(credentials->Store(PrefB("secret"), "B-SECRET"));
        if (accountAtA) {
            settings->SetString(PrefA("id"), "a-guest");
            ASSERT_TRUE(credentials->Store(PrefA("secret"), "A-SECRET"));
        } else {
            settings->Delete(PrefA("id"));
            ASSERT_TRUE(credentials->Delete(PrefA("secret")));
        }
        ASSERT_TRUE(settings->Save());
        Restart();
        api->SetServer(PlayUrl());
        service.ClearRequests();
        serviceB.ClearRequests();
        events.clear();
    }

    Quildor::Testing::MetaService serviceB;
    std::unique_ptr<Quildor::Testing::LoopbackServer> serverB;
};

// Every operation whose request A answers only after the switch to B: A's answer is not taken,
// whatever it would have changed, and the operation fails once with the text that says why.
TEST_F(MetaServerSwitchTest, AnAnswerFromTheServerLeftBehindChangesNothing) {
    using Report = std::function<void(bool ok)>;
    struct Case {
        const char* name;
        bool accountAtA;
        std::vector<std::pair<const char*, Quildor::Testing::HttpReply>> replies; // A's, before standing ones
        std::function<void(MetaApi&, Report)> start;
        bool check = false; // launch and version checks: no error text, the cached value
    };
    const Case cases[] = {
        {"guest creation", false, {}, [](MetaApi& m, Report r) { m.SignIn(r); }},
        {"sign-in refused with 401",
         true,
         {{"GET /api/profile", Reply(401, "")}},
         [](MetaApi& m, Report r) { m.SignIn(r); }},
        {"sign-in", true, {}, [](MetaApi& m, Report r) { m.SignIn(r); }},
        {"wallet poll done",
         true,
         {{"GET /api/auth/device/*", Reply(200, R"({"status":"done","id":"a-wallet","key":"A-KEY"})")}},
         [](MetaApi& m, Report r) {
             m.PollDeviceSignIn("dev-1", [r](std::optional<DeviceCheck> c) { r(c.has_value()); });
         }},
        {"wallet sign-out", true, {}, [](MetaApi& m, Report r) { m.SignOutDevice(r); }},
        {"refresh", true, {}, [](MetaApi& m, Report r) { m.Refresh(r); }},
        {"rename", true, {}, [](MetaApi& m, Report r) { m.Rename("Hana", r); }},
        {"deck", true, {}, [](MetaApi& m, Report r) { m.SetDeck({"kappa"}, r); }},
        {"upgrade", true, {}, [](MetaApi& m, Report r) { m.Upgrade("kappa", r); }},
        {"unlock", true, {}, [](MetaApi& m, Report r) { m.Unlock(0, r); }},
        {"buy", true, {}, [](MetaApi& m, Report r) { m.Buy("coins-1", r); }},
        {"open",
         true,
         {},
         [](MetaApi& m, Report r) { m.Open(0, false, [r](std::optional<Loot> l) { r(l.has_value()); }); }},
        {"catalogue", true, {}, [](MetaApi& m, Report r) { m.LoadCatalog(r); }},
        {"wardrobe",
         true,
         {},
         [](MetaApi& m, Report r) { m.Wardrobe([r](std::optional<WardrobeView> w) { r(w.has_value()); }); }},
        {"wardrobe buy",
         true,
         {},
         [](MetaApi& m, Report r) {
             m.BuyItem("wave", [r](std::optional<WardrobeView> w) { r(w.has_value()); });
         }},
        {"equip",
         true,
         {},
         [](MetaApi& m, Report r) {
             m.Equip("emote", "wave", [r](std::optional<WardrobeView> w) { r(w.has_value()); });
         }},
        {"pass",
         true,
         {},
         [](MetaApi& m, Report r) { m.Pass([r](std::optional<PassView> p) { r(p.has_value()); }); }},
        {"claim",
         true,
         {},
         [](MetaApi& m, Report r) {
             m.Claim(0, [r](std::optional<PassView> p, auto) { r(p.has_value()); });
         }},
        {"premium",
         true,
         {},
         [](MetaApi& m, Report r) { m.BuyPremium([r](std::optional<PassView> p) { r(p.has_value()); }); }},
        // These change nothing cached, but what they answer is about the server left behind (the
        // checkout and sign-in pages would even be put on B's address).
        {"wallet start",
         true,
         {},
         [](MetaApi& m, Report r) {
             m.StartDeviceSignIn([r](std::optional<DeviceStart> s) { r(s.has_value()); });
         }},
        {"order",
         true,
         {},
         [](MetaApi& m, Report r) {
             m.Order("gems-small", [r](auto order, auto) { r(order.has_value()); });
         }},
        {"order status",
         true,
         {},
         [](MetaApi& m, Report r) { m.OrderStatus("ord-1", [r](auto status) { r(status.has_value()); }); }},
        {"odds", true, {}, [](MetaApi& m, Report r) { m.Odds([r](auto list) { r(list.has_value()); }); }},
        {"shop", true, {}, [](MetaApi& m, Report r) { m.Shop([r](auto list) { r(list.has_value()); }); }},
        {"launch check",
         true,
         {{"GET /api/web/launch", Reply(200, R"({"live":true})")}},
         [](MetaApi& m, Report r) { m.CheckLaunch([r](bool live) { r(live); }); },
         true},
        {"version check",
         true,
         {},
         [](MetaApi& m, Report r) { m.CheckVersion([r](int32_t rules) { r(rules != -1); }); },
         true},
    };
    for (const Case& c : cases) {
        Begin(c.accountAtA);
        for (const auto& [route, reply] : c.replies) service.ReplyOnce(route, reply);
        std::vector<bool> results;
        // Completions run only when the host is polled, so A's answer is handled after the switch.
        c.start(*api, [&](bool ok) { results.push_back(ok); });
        api->SetServer(PlayUrlB());
        Settle();

        EXPECT_EQ(results, std::vector<bool>{false}) << c.name;
        if (c.check) {
            EXPECT_FALSE(api->Error()) << c.name;
        } else {
            EXPECT_EQ(api->Error(), std::string(MetaApi::ServerChangedText)) << c.name;
        }
        EXPECT_FALSE(api->Profile()) << c.name;
        EXPECT_FALSE(api->WardrobeNow()) << c.name;
        EXPECT_FALSE(api->PassNow()) << c.name;
        EXPECT_FALSE(api->Catalog()) << c.name;
        EXPECT_FALSE(api->LaunchLive()) << c.name;
        EXPECT_EQ(api->ServerRules(), -1) << c.name;
        EXPECT_EQ(std::count(events.begin(), events.end(), "changed guest-1"), 0) << c.name;
        // B's account is untouched, in memory and in both stores, and so is A's.
        EXPECT_EQ(api->HelloLine(), "hello b-wallet B-SECRET") << c.name;
        EXPECT_EQ(settings->GetString(PrefB("id")), "b-wallet") << c.name;
        EXPECT_EQ(credentials->Read(PrefB("secret")), "B-SECRET") << c.name;
        EXPECT_EQ(settings->GetString(PrefA("id")), c.accountAtA ? "a-guest" : "") << c.name;
        EXPECT_EQ(credentials->Read(PrefA("secret")),
                  c.accountAtA ? std::optional<std::string>("A-SECRET") : std::nullopt)
            << c.name;
        // Nothing went to B on A's behalf, and B's next request carries B's own account.
        EXPECT_TRUE(serviceB.Requests().empty()) << c.name;
        api->Refresh();
        Settle();
        const auto requests = serviceB.Requests();
        EXPECT_EQ(requests.size(), 1u) << c.name;
        if (!requests.empty()) {
            EXPECT_EQ(requests.back().Header("Authorization"), "Bearer b-wallet:B-SECRET") << c.name;
        }
    }
}

// A late answer is dropped for being from another base, not for crossing a SetServer call: the
// same address set again keeps the client where it was.
TEST_F(MetaServerSwitchTest, SettingTheSameServerAgainKeepsItsAnswers) {
    Begin(false);
    std::vector<bool> results;
    api->SignIn([&](bool ok) { results.push_back(ok); });
    api->SetServer(" " + PlayUrl());
    Settle();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(api->Id(), "guest-1");
    EXPECT_EQ(settings->GetString(PrefA("id")), "guest-1");
    EXPECT_FALSE(api->Error());
}

// Back on A before A answered: the answer belongs to the server the client is on again.
TEST_F(MetaServerSwitchTest, AnAnswerFromAServerReturnedToIsTaken) {
    Begin(false);
    std::vector<bool> results;
    api->SignIn([&](bool ok) { results.push_back(ok); });
    api->SetServer(PlayUrlB());
    api->SetServer(PlayUrl());
    Settle();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(api->HelloLine(), "hello guest-1 guest-secret-1");
    EXPECT_EQ(credentials->Read(PrefA("secret")), "guest-secret-1");
    EXPECT_EQ(settings->GetString(PrefB("id")), "b-wallet");
}

} // namespace
} // namespace Quildor::Arena
