/*
 * Checks how the client derives its base address, which headers it sends, how failures turn into
 * text, and when callbacks, listeners and cached checks run. A test sets up replies on the
 * loopback service, starts operations on the client, then calls Settle, which polls the HTTP host
 * until no request is left. Replies are delivered during that polling, so the captured results are
 * read after it. Many callbacks write to locals by reference, so a test must settle before those
 * locals go out of scope. The service's request record and the shared event list are cleared by
 * SignInAsGuest, so later counts start from zero.
 */
#include <thread>

#include "engine/net/Uri.h"
#include "tests/meta/MetaApiFixture.h"

namespace Quildor::Arena {
namespace {

using Quildor::Testing::MetaService;

TEST_F(MetaApiFixture, BaseFollowsTheBattleServerAddress) {
    struct Case {
        const char* address;
        const char* base;
    };
    const Case cases[] = {
        {"wss://play.example.org:5080/play", "https://play.example.org:5080"},
        {"ws://play.example.org:5080/play", "http://play.example.org:5080"},
        {"  \twss://play.example.org:5080/play?room=1#x \n", "https://play.example.org:5080"},
        {"wss://play.example.org/play", "https://play.example.org:443"},
        {"ws://10.0.0.2/play", "http://10.0.0.2:80"},
        {"https://play.example.org:9/x", "http://play.example.org:9"},
        {"tcp://play.example.org/x", "http://play.example.org:80"},
        {"ws://[::1]:5080/play", "http://[::1]:5080"},
    };
    for (const Case& c : cases) {
        api->SetServer(c.address);
        EXPECT_EQ(api->Base(), c.base) << c.address;
    }
    // Relies on the last row having been the IPv6 one, so a row added after it changes this
    // expectation. The brackets around the host must survive into the download address.
    EXPECT_EQ(api->DownloadUrl(), "http://[::1]:5080/download/android");
}

// SetServer has to parse the whole address before it touches any state. If it dropped the old base
// first, a mistyped address would also cost the player the account in use.
TEST_F(MetaApiFixture, AnAddressThatIsNotAUriChangesNothing) {
    SignInAsGuest();
    // In turn: no text, host and port alone, a path alone, a scheme without a host, and a port
    // above the 65535 limit.
    for (const char* address : {"", "play.example.org:5080", "/play", "ws://", "ws://h:99999/play"}) {
        EXPECT_THROW(api->SetServer(address), Engine::UriFormatError) << address;
        EXPECT_EQ(api->Base(), BaseUrl());
        EXPECT_EQ(api->Id(), "guest-1");
        EXPECT_EQ(api->HelloLine(), "hello guest-1 guest-secret-1");
    }
}

// The stored keys contain the base, so an account is found again when a later client is given an
// address that yields the same base.
TEST_F(MetaApiFixture, EachBaseKeepsItsOwnStoredAccount) {
    // Restart leaves the new client without a server. Until SetServer names one there is no base
    // to look an account up under, so the hello line is absent too.
    Restart();
    EXPECT_FALSE(api->Base());
    EXPECT_FALSE(api->SignedIn());
    EXPECT_FALSE(api->HelloLine());
    api->SetServer(PlayUrl());
    EXPECT_FALSE(api->SignedIn());
    SignInAsGuest();

    Restart();
    // The leading spaces must not lead to a different key, or the account stored a moment ago
    // would seem lost.
    api->SetServer("  " + PlayUrl());
    EXPECT_EQ(api->Id(), "guest-1");
    EXPECT_EQ(api->HelloLine(), "hello guest-1 guest-secret-1");
    api->SetServer("wss://127.0.0.1:" + Port() + "/play"); // same host and port, another base
    // Without an account Id is an empty string, while HelloLine has no value at all; callers have
    // to test the two differently.
    EXPECT_EQ(api->Id(), "");
    EXPECT_FALSE(api->HelloLine());

    // The id is a setting; the secret lives only in the credential file.
    const std::string settingsText = ReadFile(settings->File());
    // The search text includes the quotes and the space after the colon, so it also depends on how
    // the store formats its file.
    EXPECT_NE(settingsText.find("\"acct:" + BaseUrl() + ":id\": \"guest-1\""), std::string::npos)
        << settingsText;
    EXPECT_EQ(settingsText.find("guest-secret-1"), std::string::npos);
    EXPECT_NE(ReadFile(credentials->File()).find("guest-secret-1"), std::string::npos);
}

TEST_F(MetaApiFixture, AuthorisationAndContentTypeFollowTheAccountAndTheBody) {
    // An operation without an account is still sent; it just carries no Authorization header.
    api->Unlock(1); // no account yet, no body
    Settle();
    // Copied here because SignInAsGuest clears the service's record.
    const auto first = service.Requests();
    SignInAsGuest();
    api->Unlock(2);
    api->SetDeck({"fox-fire"});
    api->CheckVersion();
    Settle();

    auto requests = service.Requests();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(requests.size(), 3u);
    requests.push_back(first[0]);
    // The three later requests are started together, so they are looked up by target instead of by
    // arrival order.
    const auto find = [&](std::string_view target) {
        for (const auto& r : requests) {
            if (r.Target == target) return r;
        }
        // Records the failure and returns an empty request, so that the remaining checks can still
        // run.
        ADD_FAILURE() << "no request to " << target;
        return Quildor::Testing::HttpRequest{};
    };
    const auto anonymous = find("/api/chests/1/unlock");
    const auto bodiless = find("/api/chests/2/unlock");
    const auto withBody = find("/api/deck");
    const auto check = find("/api/web/version");
    EXPECT_FALSE(anonymous.Header("Authorization"));
    EXPECT_EQ(bodiless.Header("Authorization"), "Bearer guest-1:guest-secret-1");
    EXPECT_EQ(withBody.Header("Authorization"), "Bearer guest-1:guest-secret-1");
    EXPECT_FALSE(check.Header("Authorization")); // the checks never identify the player
    for (const auto& r : {anonymous, bodiless, check}) {
        EXPECT_FALSE(r.Header("Content-Type")) << r.Target;
        EXPECT_EQ(r.Body, "") << r.Target;
    }
    EXPECT_EQ(withBody.Header("Content-Type"), "application/json");
    EXPECT_EQ(withBody.Body, R"({"cards":["fox-fire"]})");
}

// The status is looked at first: a 401 gives its fixed text whatever the body says. Otherwise an
// error key with a string value is shown as it is, and a body that mentions the key but can't be
// read that way gives the not-understood text. With no error key, the server counts as
// unreachable.
TEST_F(MetaApiFixture, FailuresBecomeThePlayersTextInOrder) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        std::string error;
    };
    // These two parts enclose the cause. For the empty 500 the cause is the status line, giving
    // "(HTTP/1.1 500 Internal Server Error)" in the middle.
    const std::string unreachable = "Cannot reach the game server at 127.0.0.1 (";
    const std::string hint = "). Is it running on your computer, with the phone on the same Wi-Fi?";
    const Case cases[] = {
        {"401 wins over an error key", 401, R"({"error":"Bad token"})",
         "Account not recognised by this server"},
        {"an error key", 403, R"({"error":"Not enough gems"})", "Not enough gems"},
        {"an error key on a 400", 400, R"({"other":1,"error":"Deck needs 8 cards"})", "Deck needs 8 cards"},
        {"no error key", 500, "", unreachable + "HTTP/1.1 500 Internal Server Error" + hint},
        {"an error key in text that is not JSON", 502, R"(<p>"error"</p>)",
         std::string(MetaApi::NotUnderstoodText)},
        {"an error key of the wrong kind", 409, R"({"error":42})", std::string(MetaApi::NotUnderstoodText)},
    };
    for (const Case& c : cases) {
        service.ReplyOnce("POST /api/deck", Reply(c.status, c.body));
        int calls = 0;
        // Starts as the opposite of the expected value, so a callback that never runs can't pass
        // for a reported failure.
        bool result = true;
        api->SetDeck({"fox-fire"}, [&](bool ok) {
            ++calls;
            result = ok;
        });
        Settle();
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_FALSE(result) << c.name;
        EXPECT_EQ(api->Error(), c.error) << c.name;
        EXPECT_EQ(api->StatusCode(), c.status) << c.name;
    }

    // A success clears the text.
    api->Refresh();
    Settle();
    EXPECT_FALSE(api->Error());
    EXPECT_EQ(api->StatusCode(), 200);
}

// An http base names the host and suggests checking the local network, while an https base leaves
// the host out and gives general advice. The middle of the text is the transport's own wording, so
// just the start and the end are compared.
TEST_F(MetaApiFixture, UnreachableServersAreToldByScheme) {
    const std::string closed = std::to_string(ClosedPort());
    struct Case {
        std::string address;
        std::string prefix;
        std::string suffix;
    };
    const Case cases[] = {
        {"ws://127.0.0.1:" + closed + "/play", "Cannot reach the game server at 127.0.0.1 (Failed to connect",
         "). Is it running on your computer, with the phone on the same Wi-Fi?"},
        {"wss://127.0.0.1:" + closed + "/play", "Cannot reach the game server (Failed to connect",
         "). Check your connection and try again."},
    };
    for (const Case& c : cases) {
        api->SetServer(c.address);
        int calls = 0;
        api->Refresh([&](bool ok) {
            ++calls;
            EXPECT_FALSE(ok);
        });
        Settle();
        EXPECT_EQ(calls, 1);
        ASSERT_TRUE(api->Error());
        EXPECT_TRUE(api->Error()->starts_with(c.prefix)) << *api->Error();
        EXPECT_TRUE(api->Error()->ends_with(c.suffix)) << *api->Error();
        // No reply arrived, so there is no HTTP status and the code reads 0.
        EXPECT_EQ(api->StatusCode(), 0);
    }
}

// The reply is held for 3000 ms and this client gives up after 200 ms. A timeout is told like any
// other unreachable server, with the timeout as the cause. A second client is needed because the
// fixture's own one waits up to 3000 ms.
TEST_F(MetaApiFixture, ASlowServerTimesOut) {
    Restart();
    MetaApi::Options options;
    options.Timeout = std::chrono::milliseconds(200);
    MetaApi quick(http, *settings, *credentials, options);
    quick.SetServer(PlayUrl());
    service.ReplyOnce("GET /api/profile", Reply(200, MetaService::DefaultProfile(), 3000));
    int calls = 0;
    quick.Refresh([&](bool ok) {
        ++calls;
        EXPECT_FALSE(ok);
    });
    Settle();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(quick.Error());
    EXPECT_TRUE(quick.Error()->starts_with("Cannot reach the game server at 127.0.0.1 (Operation timed out"))
        << *quick.Error();
    EXPECT_FALSE(quick.Profile());
}

TEST_F(MetaApiFixture, CallbacksRunOnceOnThePollingThreadAfterChanged) {
    SignInAsGuest();
    const auto polling = std::this_thread::get_id();
    bool elsewhere = false;
    // Writes into the same list as the fixture's Changed listener, so positions in it show the
    // order of both. The flag is combined with |=, so one call on another thread is enough to keep
    // it set.
    const auto note = [&](std::string what) {
        elsewhere |= std::this_thread::get_id() != polling;
        events.push_back(std::move(what));
    };
    api->Refresh([&](bool ok) { note(ok ? "refresh" : "refresh failed"); });
    api->Upgrade("fox-fire", [&](bool ok) { note(ok ? "upgrade" : "upgrade failed"); });
    api->Open(0, false, [&](std::optional<Loot> loot) { note(loot ? "open" : "open failed"); });
    api->Equip("emote", "wave", [&](std::optional<WardrobeView> w) { note(w ? "equip" : "equip failed"); });
    api->Claim(0, [&](std::optional<PassView> p, auto) { note(p ? "claim" : "claim failed"); });
    api->Odds([&](auto odds) { note(odds ? "odds" : "odds failed"); });
    EXPECT_TRUE(events.empty()); // nothing runs before the host is polled
    Settle();
    EXPECT_FALSE(elsewhere);

    // Each profile-carrying reply raised Changed right before its own callback.
    for (const char* name : {"refresh", "upgrade", "open", "equip", "claim"}) {
        const auto at = std::find(events.begin(), events.end(), name);
        ASSERT_NE(at, events.end()) << name;
        // Must hold before the element in front of it is read below.
        ASSERT_NE(at, events.begin()) << name;
        EXPECT_EQ(*(at - 1), "changed guest-1") << name;
        EXPECT_EQ(std::count(events.begin(), events.end(), name), 1) << name;
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), "odds"), 1);
    // Five of the six replies carry a profile. The odds reply doesn't, so it adds no sixth entry.
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed guest-1"), 5);
}

// The first refresh reaches both listeners and the second reaches neither, so each list ends with
// one entry. No sign-in is needed: the profile reply alone raises Changed.
TEST_F(MetaApiFixture, ChangedListenersComeAndGo) {
    std::vector<std::string> second;
    const int token = api->SubscribeChanged([&](const ProfileView& p) { second.push_back(p.name); });
    api->Refresh();
    Settle();
    api->UnsubscribeChanged(token);
    // This token belongs to the listener that Restart subscribed, the one that fills the event
    // list.
    api->UnsubscribeChanged(changedToken);
    api->Refresh();
    Settle();
    EXPECT_EQ(second, std::vector<std::string>{"Player"});
    EXPECT_EQ(events, std::vector<std::string>{"changed guest-1"});
    ASSERT_TRUE(api->Profile());
    EXPECT_EQ(api->Profile()->coins, 500);
}

// An exception from a listener must not escape into the polling loop or turn the successful
// refresh into a failure. It is caught, logged with its message, and the callback still gets true.
TEST_F(MetaApiFixture, AThrowingListenerIsLoggedAndTheCallbackStillRuns) {
    api->SubscribeChanged([](const ProfileView&) { throw std::runtime_error("listener broke"); });
    int calls = 0;
    api->Refresh([&](bool ok) {
        ++calls;
        EXPECT_TRUE(ok);
    });
    Settle();
    EXPECT_EQ(calls, 1);
    const auto lines = LogLines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "Quildor meta: a profile listener failed: listener broke"),
        lines.end());
}

TEST_F(MetaApiFixture, TheLaunchCheckAsksAtMostOnceAMinuteAndNeverOnceLive) {
    const auto launches = [&] { return service.RequestsTo("GET /api/web/launch").size(); };
    std::vector<bool> answers;
    const auto record = [&](bool live) { answers.push_back(live); };

    // Nothing is cached yet, so this asks the service and the answer has to wait for polling.
    api->CheckLaunch(record);
    EXPECT_TRUE(answers.empty());
    Settle();
    clock.Advance(59);
    api->CheckLaunch(record); // within the minute: at once, from the cache
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(launches(), 1u);

    // 59 + 1 = 60 seconds since the first request, which is enough for a second one.
    clock.Advance(1);
    service.Reply("GET /api/web/launch", Reply(200, R"({"live":true})"));
    api->CheckLaunch(record);
    Settle();
    EXPECT_TRUE(api->LaunchLive());
    // An hour is far beyond the minute, yet a live answer is final: the callback is answered from
    // the cache and the request count stays at 2.
    clock.Advance(3600);
    api->CheckLaunch(record);
    api->CheckLaunch();
    EXPECT_EQ(launches(), 2u);
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true, true}));
    for (const auto& r : service.RequestsTo("GET /api/web/launch")) {
        EXPECT_FALSE(r.Header("Authorization"));
    }
}

TEST_F(MetaApiFixture, TheLaunchCheckKeepsItsValueAfterAFailedOrUnreadableReply) {
    SignInAsGuest();
    service.Reply("GET /api/web/launch", Reply(200, R"({"live":true})"));
    api->CheckLaunch();
    Settle();
    ASSERT_TRUE(api->LaunchLive());

    // A fresh client starts closed; walk it through replies that must not change the value.
    Restart();
    api->SetServer(PlayUrl());
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool live;
    };
    // The row that opens must stay last, because a live client stops asking. In the first row the
    // 503 outweighs a body that says live.
    const Case cases[] = {
        {"refused", 503, R"({"live":true})", false},
        {"not JSON", 200, "live", false},
        {"open", 200, R"({"live":true})", true},
    };
    for (const Case& c : cases) {
        service.Reply("GET /api/web/launch", Reply(c.status, c.body));
        // 61 seconds, so that the one-minute limit doesn't answer a row from the cache.
        clock.Advance(61);
        int calls = 0;
        api->CheckLaunch([&](bool live) {
            ++calls;
            EXPECT_EQ(live, c.live) << c.name;
        });
        Settle();
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(api->LaunchLive(), c.live) << c.name;
        EXPECT_FALSE(api->Error()) << c.name; // the check never sets the player's text
        EXPECT_EQ(api->StatusCode(), 0) << c.name;
    }
}

TEST_F(MetaApiFixture, TheVersionCheckFollowsEachReadableReply) {
    Restart();
    int answered = 0;
    // Without a server there is nobody to ask, so the callback runs inside the call with -1, the
    // value for unknown rules.
    api->CheckVersion([&](int32_t rules) {
        ++answered;
        EXPECT_EQ(rules, -1);
    });
    EXPECT_EQ(answered, 1); // no base: at once
    api->SetServer(PlayUrl());

    struct Case {
        const char* name;
        int status;
        const char* body;
        int32_t rules;
    };
    // The rows share one client, and each starts from the value the row before it left. The 7
    // survives unreadable text, a 500 and a 404. An empty object or an empty body counts as a
    // readable reply without a version and resets the value to -1.
    const Case cases[] = {
        {"a version", 200, R"({"rules":7})", 7},
        {"not JSON", 200, "seven", 7},
        {"a server error", 500, R"({"rules":9})", 7},
        {"not found", 404, R"({"error":"no such page"})", 7},
        {"an empty object", 200, "{}", -1},
        {"again", 200, R"({"rules":3})", 3},
        {"an empty body", 200, "", -1},
    };
    for (const Case& c : cases) {
        service.ReplyOnce("GET /api/web/version", Reply(c.status, c.body));
        int calls = 0;
        api->CheckVersion([&](int32_t rules) {
            ++calls;
            EXPECT_EQ(rules, c.rules) << c.name;
        });
        Settle();
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(api->ServerRules(), c.rules) << c.name;
        EXPECT_FALSE(api->Error()) << c.name;
    }
    // The call made before a server was set sent nothing, so the count equals the number of rows.
    EXPECT_EQ(service.RequestsTo("GET /api/web/version").size(), std::size(cases)); // no rate limit
}

// Item looks in the cached catalogue and sends no request of its own for an unknown id, so it
// finds nothing until a catalogue has loaded.
TEST_F(MetaApiFixture, ItemsComeFromTheCachedCatalogue) {
    EXPECT_FALSE(api->Item("wave")); // before any catalogue
    bool loaded = false;
    api->LoadCatalog([&](bool ok) { loaded = ok; });
    Settle();
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(api->Item("wave"));
    EXPECT_EQ(api->Item("wave")->name, "Wave");
    EXPECT_FALSE(api->Item(""));
    EXPECT_FALSE(api->Item("nope"));
}

TEST_F(MetaApiFixture, ACompletionAfterTheClientIsGoneIsDropped) {
    service.ReplyOnce("GET /api/profile", Reply(200, MetaService::DefaultProfile(), 100));
    bool called = false;
    api->Refresh([&](bool) { called = true; });
    // The reply is held back for 100 ms, so the request is still open when the client goes. The
    // host outlives the client and finishes the request in Settle; the completion must then notice
    // that its client is gone instead of using it.
    api.reset();
    Settle();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace Quildor::Arena
