/*
 * Drives the wallet overlay of the home screen through sign-in and sign-out against a scripted
 * service and checks the lines shown, the requests sent and the account held afterwards. Replies
 * are queued on the service first, then an action starts the request, Pump brings the answers in
 * and Frame moves the fake clock that countdowns and polls run on. Because the clock moves only by
 * frames, the expected countdowns and poll counts can be worked out exactly. Replies with a delay
 * keep an answer on its way, so that a test can close the overlay or start again before it lands.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "meta/MetaApi.h"
#include "tests/support/HomeProfiles.h"
#include "tests/support/HomeRig.h"
#include "tests/support/HomeTestAccess.h"
#include "tests/support/WaitUntil.h"

namespace Quildor::Testing {
namespace {

using Access = HomeTestAccess;
using Arena::Home;
using ::testing::ElementsAre;

// The star stands where the device code goes, so one pattern counts and answers the polls of
// whichever code an attempt holds.
constexpr std::string_view Polls = "GET /api/auth/device/*";
constexpr std::string_view Starts = "POST /api/auth/device";

// The delay comes before the status, so a failing reply has to spell out its delay too, as in
// Json("", 0, 404). A delay above zero leaves the request unanswered long enough for the test to
// act in between.
HttpReply Json(std::string body, int delayMs = 0, int status = 200) {
    return HttpReply{status, std::move(body), "application/json", delayMs};
}

// The code goes into the JSON as it is, without escaping, so it must hold no quotes or
// backslashes. StartReply("LATE-1", 60, 7) gives the device code dev-LATE-1, the user code LATE-1,
// a life of 60 s and a poll pace of 7 s.
std::string StartReply(std::string code, int expiresIn = 600, int interval = 5) {
    return R"({"deviceCode":"dev-)" + code + R"(","userCode":")" + code + R"(","url":"","expiresIn":)" +
           std::to_string(expiresIn) + R"(,"interval":)" + std::to_string(interval) + "}";
}

// Frames of `step` for `seconds` of the fake clock; a poll the overlay asks for is answered
// before the next frame, as a quick service would.
void Answering(HomeRig& rig, float seconds, float step = 0.1f) {
    // Rounding rather than truncating keeps the frame count right when the float division lands
    // just under a whole number: 5.1 s in steps of 0.1 must be 51 frames, not 50.
    const auto n = static_cast<int>(std::lround(seconds / step));
    for (int i = 0; i < n; ++i) {
        rig.Frame(step);
        if (Access::WalletAsking(rig.Home())) rig.Pump();
    }
}

// What the overlay shows: its displayed lines, the action button's text and the link's.
std::vector<std::string> Overlay(HomeRig& rig) {
    // A closed overlay has no such element and gives an empty list, so a comparison fails with a
    // readable difference instead of a null dereference.
    Engine::Ui::Element* layer = rig.Find("wallet");
    return layer ? rig.Texts(*layer) : std::vector<std::string>{};
}

// Starts a sign-in and takes the codes (one frame shows the countdown).
void SignInStarted(HomeRig& rig) {
    // The order matters: the request must be out before Pump can bring its answer, and the
    // countdown is drawn from the codes in that answer. The frame is kept tiny, so a life of 600 s
    // falls to 599.99 s and reads 9m 59s.
    Access::StartWalletSignIn(rig.Home());
    rig.Pump();
    rig.Frame(0.01f);
}

// Counts what the service has received, not what the client has asked for, so a request still on
// its way out isn't in the number yet. Arrived waits for it.
std::size_t Requests(HomeRig& rig, std::string_view route) {
    return rig.Meta().Service().RequestsTo(route).size();
}

// Whether the service has received `n` requests of the route, sending what the client holds.
bool Arrived(HomeRig& rig, std::string_view route, std::size_t n) {
    // Poll is repeated inside the wait because it's what moves the client's requests along. The
    // count must match exactly, so one request too many fails the wait as well.
    return WaitUntil([&] {
        rig.Meta().Poll();
        return Requests(rig, route) == n;
    });
}

// Checks two pure helpers without a rig: the pause between polls worked out from the service's
// interval, and the short form of a wallet address for the menu.
TEST(HomeWallet, PollPaceAndShortAddressesByTable) {
    // An interval of zero or less counts as not given and becomes 3 s; the others are held between
    // 2 and 30 s, so 1 is raised to 2 and 45 lowered to 30.
    const struct {
        int interval;
        float every;
    } paces[] = {{-5, 3}, {0, 3}, {1, 2}, {2, 2}, {30, 30}, {45, 30}};
    for (const auto& p : paces) {
        Arena::DeviceStart s;
        s.interval = p.interval;
        EXPECT_EQ(Access::PollEvery(s), p.every) << p.interval;
    }

    // Up to 8 characters stay whole; a longer address keeps its first four and last two around the
    // ellipsis, so the 9 characters of 0x1234abc become 0x12…bc. Length is counted in characters,
    // not UTF-8 bytes: counting bytes would shorten the 12-byte ñañañaña and could cut a letter in
    // half.
    const struct {
        std::string address, shown;
    } addresses[] = {
        {"", ""},
        {"0x1234ab", "0x1234ab"},                 // 8 characters: whole
        {"0x1234abc", "0x12…bc"},                 // 9
        {"0x1234567890ab", "0x12…ab"},            // 12
        {"ñañañaña", "ñañañaña"},                 // 8 characters in 12 bytes: whole
        {"ñañañañañ", "ñaña…añ"},                 // 9 characters: cut between characters
        {"日本語のテキスト", "日本語のテキスト"}, // 8 characters in 24 bytes
        {"日本語のテキストだ", "日本語の…トだ"},
    };
    for (const auto& a : addresses) EXPECT_EQ(Access::ShortAddress(a.address), a.shown) << a.address;
}

TEST(HomeWallet, TheCodeCardShowsTheCodeAndWhereToSignAndOpensThePage) {
    HomeRig rig;
    SignInStarted(rig);
    EXPECT_EQ(Access::WalletMode(rig.Home()), Home::WalletSignIn);
    EXPECT_THAT(Overlay(rig),
                ElementsAre("Sign in with a wallet", "ABCD-1234", "127.0.0.1/link.html",
                            "Open the page on this phone or a computer and sign with your wallet.",
                            "Waiting for your wallet · 9m 59s", "Open the page", "<u>Cancel</u>"));
    // One more second takes 599.99 s to 598.99 s, shown as 9m 58s. The default pace of 5 s means
    // no poll falls into it.
    Answering(rig, 1);
    EXPECT_NE(rig.Label("Waiting for your wallet · 9m 58s"), nullptr);

    ASSERT_TRUE(rig.Tap(*rig.Find("wallet-go")));
    ASSERT_EQ(rig.Opener().Opened.size(), 1u);
    // The opened page gets the code in its query, while the address printed on the card leaves it
    // out.
    EXPECT_EQ(rig.Opener().Opened[0], *rig.Meta().Api().Base() + "/link.html?code=ABCD-1234");

    // The overlay takes every press: the Battle button under it hears nothing, and toasts show
    // over it.
    rig.TapAt({540, 1600});
    EXPECT_TRUE(rig.Handler().Calls.empty());
    Engine::Ui::Element& screen = Access::Screen(rig.Home());
    // Sibling order decides what is drawn on top, so the toast must come directly after the wallet
    // layer.
    EXPECT_EQ(screen.IndexOf(*rig.Find("wallet")) + 1, screen.IndexOf(Access::Toast(rig.Home())));
}

TEST(HomeWallet, ACodeLivesItsTimeOrTenMinutesAndIsPolledAtItsPace) {
    // An absent or negative life becomes 600 s. The polls follow from the corrected pace: interval
    // 0 gives 3 s and polls near 3, 6, 9 and 12; interval 1 gives 2 s and six polls; 45 gives 30 s
    // and none; 5 gives two. Each poll may slip by a frame of 0.1 s, and 13 s leaves room for that
    // without letting in another poll.
    const struct {
        int expiresIn, interval;
        double life;
        std::size_t pollsIn13s;
    } cases[] = {{0, 0, 600, 4}, {-3, 1, 600, 6}, {120, 45, 120, 0}, {90, 5, 90, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expiresIn);
        HomeRig rig;
        rig.Meta().Service().ReplyOnce(Starts, Json(StartReply("LIFE-1", c.expiresIn, c.interval)));
        // Read before the sign-in, because the codes arrive in Pump, before the first frame moves
        // the clock. That makes the end minus this value the exact life.
        const double start = rig.Meta().Clock().Now();
        SignInStarted(rig);
        EXPECT_DOUBLE_EQ(Access::WalletEnds(rig.Home()) - start, c.life);
        Answering(rig, 13);
        EXPECT_EQ(Requests(rig, Polls), c.pollsIn13s);
    }
}

// Guards against a late answer of a cancelled attempt replacing the codes of the one that followed
// it.
TEST(HomeWallet, CancelWhileTheCodeIsComingThenAgainShowsOnlyTheSecondCode) {
    HomeRig rig;
    rig.Meta().Service().ReplyOnce(Starts, Json(StartReply("FIRST-1"), 300));
    rig.Meta().Service().ReplyOnce(Starts, Json(StartReply("SECOND-2")));
    Access::StartWalletSignIn(rig.Home());
    EXPECT_THAT(Overlay(rig), ElementsAre("Sign in with a wallet", "Getting a code…", "<u>Cancel</u>"));
    // The first request must reach the service before the cancel, so that it takes the slow
    // FIRST-1 reply and the second request takes SECOND-2.
    ASSERT_TRUE(Arrived(rig, Starts, 1));
    ASSERT_TRUE(rig.Tap(*rig.Find("wallet-no")));
    EXPECT_EQ(Access::WalletMode(rig.Home()), Home::WalletClosed);

    Access::StartWalletSignIn(rig.Home());
    rig.Pump(); // both answers are in, the first one last
    ASSERT_EQ(Requests(rig, Starts), 2u);
    EXPECT_EQ(Access::WalletSignIn(rig.Home())->userCode, "SECOND-2");
    EXPECT_NE(rig.Label("SECOND-2"), nullptr);
    EXPECT_EQ(rig.Label("FIRST-1"), nullptr);
}

// A 404 on the start means wallet sign-in isn't offered, which has its own text. The same
// wallet-go button that opens the page for a running attempt now starts a new one.
TEST(HomeWallet, AStartThatFailsShowsTheClientsTextAndTriesAgain) {
    HomeRig rig;
    rig.Meta().Service().ReplyOnce(Starts, Json("", 0, 404));
    SignInStarted(rig);
    EXPECT_THAT(Overlay(rig),
                ElementsAre("Sign in with a wallet", std::string(Arena::MetaApi::WalletClosedText),
                            "Try again", "<u>Cancel</u>"));
    // No attempt runs: nothing counts down or polls.
    Answering(rig, 10);
    EXPECT_EQ(Requests(rig, Polls), 0u);

    // The failing reply was used up by the first start, so this one gets the service's usual
    // answer with ABCD-1234.
    ASSERT_TRUE(rig.Tap(*rig.Find("wallet-go")));
    rig.Pump();
    EXPECT_NE(rig.Label("ABCD-1234"), nullptr);
}

TEST(HomeWallet, EachPollAnswerKeepsTheAttemptGoingOrEndsIt) {
    // A pending answer or a server failure keeps the codes on show and the polls going. An expired
    // code, a 404, or a done that lacks its key or id ends the attempt and drops the codes. The
    // countdown in the first row is 600 s less the 5.11 s of frames, cut to 9m 54s.
    const struct {
        const char* what;
        HttpReply reply;
        std::vector<std::string> shown; // the overlay's lines after the answer
        bool polling;                   // later polls are still asked
    } cases[] = {
        {"still waiting",
         Json(R"({"status":"pending"})"),
         {"Sign in with a wallet", "ABCD-1234", "127.0.0.1/link.html",
          "Open the page on this phone or a computer and sign with your wallet.",
          "Waiting for your wallet · 9m 54s", "Open the page", "<u>Cancel</u>"},
         true},
        {"a failed poll",
         Json("", 0, 500),
         {"Sign in with a wallet", "ABCD-1234", "127.0.0.1/link.html",
          "Open the page on this phone or a computer and sign with your wallet.",
          "Can't reach the server. Still trying…", "Open the page", "<u>Cancel</u>"},
         true},
        {"expired",
         Json(R"({"status":"expired"})"),
         {"Sign in with a wallet", "This code ran out before a wallet signed in.", "Try again",
          "<u>Cancel</u>"},
         false},
        {"gone (404)",
         Json("", 0, 404),
         {"Sign in with a wallet", "This code ran out before a wallet signed in.", "Try again",
          "<u>Cancel</u>"},
         false},
        {"done without a key",
         Json(R"({"status":"done","id":"acct-9","key":"","name":"Hana"})"),
         {"Sign in with a wallet", std::string(Arena::MetaApi::NotUnderstoodText), "Try again",
          "<u>Cancel</u>"},
         false},
        {"done without an id",
         Json(R"({"status":"done","id":"","key":"k-9","name":"Hana"})"),
         {"Sign in with a wallet", std::string(Arena::MetaApi::NotUnderstoodText), "Try again",
          "<u>Cancel</u>"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HomeRig rig;
        // Only the first poll gets this reply; a later one is counted, not examined.
        rig.Meta().Service().ReplyOnce(Polls, c.reply);
        SignInStarted(rig);
        Answering(rig, 5.1f); // the first poll, 5 s after the codes came
        ASSERT_EQ(Requests(rig, Polls), 1u);
        EXPECT_EQ(Overlay(rig), c.shown);
        Answering(rig, 10);
        // Ten more seconds hold at least one further poll at a pace of 5 s, so a count still at 1
        // means the attempt has ended.
        EXPECT_EQ(Requests(rig, Polls) > 1, c.polling);
        // Nobody was signed in.
        EXPECT_EQ(rig.Meta().Api().Id(), "guest-1");
        // With the overlay open, the outcome is told there and not in a toast.
        EXPECT_EQ(Access::ToastLeft(rig.Home()), 0);
    }
}

TEST(HomeWallet, PollsThatFailRunPastTheCodesEndAndGiveUpThirtySecondsLater) {
    HomeRig rig;
    rig.Meta().Service().ReplyOnce(Starts, Json(StartReply("LATE-1", 60, 7)));
    // Reply keeps answering the same way, unlike ReplyOnce, so no poll ever learns whether the
    // code is still good. That is why the attempt may outlive the code's 60 s.
    rig.Meta().Service().Reply(Polls, Json("", 0, 500));
    SignInStarted(rig);
    Answering(rig, 88); // polls at 7, 14 ... 84: the last one 24 s past the end
    EXPECT_EQ(Requests(rig, Polls), 12u);
    EXPECT_NE(rig.Label("LATE-1"), nullptr);
    EXPECT_NE(rig.Label("Can't reach the server. Still trying…"), nullptr);
    Answering(rig, 4); // the poll at 91 fails more than 30 s past the end
    EXPECT_NE(rig.Label("This code ran out before a wallet signed in."), nullptr);
    // Giving up also clears the codes, so nothing is left to poll with; the 20 s that follow would
    // otherwise hold two more polls.
    EXPECT_FALSE(Access::WalletSignIn(rig.Home()));
    Answering(rig, 20);
    EXPECT_EQ(Requests(rig, Polls), 13u);
}

// The next poll is timed from the answer to the last one, not from when it was asked, so a slow
// service doesn't gather a queue of requests.
TEST(HomeWallet, OnePollIsInFlightAtMost) {
    HomeRig rig;
    rig.Meta().Service().Reply(Polls, Json(R"({"status":"pending"})", 1000));
    SignInStarted(rig);
    // Six polls would be due in this time at a pace of 5 s. The reply's delay runs in real time
    // while these frames only move the fake clock, so the answer is still out when they end.
    for (int i = 0; i < 60; ++i) rig.Frame(0.5f); // 30 s of frames while the answer is on its way
    ASSERT_TRUE(Arrived(rig, Polls, 1));
    EXPECT_TRUE(Access::WalletAsking(rig.Home()));
    rig.Pump();
    EXPECT_FALSE(Access::WalletAsking(rig.Home()));
    // The next one waits its pause after the answer.
    const double answered = rig.Meta().Clock().Now();
    EXPECT_DOUBLE_EQ(Access::WalletNext(rig.Home()), answered + 5);
    // Replaces the slow standing reply, so the pumps in Answering needn't wait a second each.
    rig.Meta().Service().Reply(Polls, Json(R"({"status":"pending"})"));
    // 4.9 s stops short of the 5 s pause and the next 0.2 s crosses it, which pins the poll
    // between the two.
    Answering(rig, 4.9f);
    EXPECT_EQ(Requests(rig, Polls), 1u);
    Answering(rig, 0.2f);
    EXPECT_EQ(Requests(rig, Polls), 2u);
}

// Closing the overlay stops further polls but not the one already asked: if its answer carries an
// account, the sign-in still takes effect, told by a toast since no overlay is left.
TEST(HomeWallet, ADoneAfterTheOverlayClosedStillSignsInAndShowsTheLinkedAccount) {
    // The service's note is shown when there is one; without it the toast is made from the name.
    const struct {
        const char* note;
        std::string toast;
    } cases[] = {{"", "Signed in as Hana"}, {"Welcome back, Hana", "Welcome back, Hana"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        HomeRig rig;
        rig.Meta().Service().ReplyOnce(
            Polls, Json(R"({"status":"done","id":"acct-9","key":"key-9","name":"Hana","address":"",)"
                        R"("note":")" +
                            std::string(c.note) + R"("})",
                        300));
        // The done answer has no address, so the wallet line in the menu can come only from this
        // profile, fetched for the new account.
        rig.Meta().Service().Reply("GET /api/profile", Json(HomeProfiles::Linked("0x1234567890ab")));
        SignInStarted(rig);
        // Plain frames, not Answering, which would pump the poll's answer in before the overlay
        // could be closed. 51 frames make 5.1 s, just past the first poll.
        for (int i = 0; i < 51; ++i) rig.Frame(0.1f);
        ASSERT_TRUE(Arrived(rig, Polls, 1));
        ASSERT_TRUE(rig.Home().Back()); // closed while the answer is on its way
        rig.Pump();
        EXPECT_EQ(rig.Meta().Api().Id(), "acct-9");
        EXPECT_EQ(Access::WalletMode(rig.Home()), Home::WalletClosed);
        EXPECT_EQ(Access::Toast(rig.Home()).Text(), c.toast);
        EXPECT_GT(Access::ToastLeft(rig.Home()), 0);
        Access::ShowMenu(rig.Home());
        rig.Layout();
        EXPECT_NE(rig.Label("Wallet 0x12…ab"), nullptr);
        EXPECT_NE(rig.Label("<u>Sign out of this phone</u>"), nullptr);
        EXPECT_EQ(rig.Label("Sign in with a wallet"), nullptr);
    }
}

// The counterpart of the test before: with no key there is nothing to sign in with, and the error
// has no overlay to appear on, so the account, the toast and the screen stay as they were.
TEST(HomeWallet, AnAnswerWithoutAnAccountForAClosedAttemptIsDropped) {
    HomeRig rig;
    rig.Meta().Service().ReplyOnce(Polls, Json(R"({"status":"done","id":"acct-9","key":""})", 300));
    SignInStarted(rig);
    for (int i = 0; i < 51; ++i) rig.Frame(0.1f);
    ASSERT_TRUE(Arrived(rig, Polls, 1));
    ASSERT_TRUE(rig.Home().Back());
    rig.Pump();
    EXPECT_EQ(Access::WalletMode(rig.Home()), Home::WalletClosed);
    EXPECT_TRUE(rig.Find("wallet") == nullptr);
    EXPECT_EQ(Access::ToastLeft(rig.Home()), 0);
    EXPECT_EQ(rig.Meta().Api().Id(), "guest-1");
}

TEST(HomeWallet, TheMenusEntrySignsInAGuestAndTheBackKeyClosesTheOverlayKeepingTheTab) {
    HomeRig rig;
    Access::ShowTab(rig.Home(), 1);
    Access::ShowMenu(rig.Home());
    rig.Layout();
    ASSERT_TRUE(rig.Tap(*rig.Find("wallet-sign-in")));
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());
    EXPECT_EQ(Access::WalletMode(rig.Home()), Home::WalletSignIn);
    // Brings the codes in, so the closing below ends an attempt that would really have polled.
    rig.Pump();

    const int attempt = Access::WalletAttempt(rig.Home());
    EXPECT_TRUE(rig.Home().Back());
    EXPECT_EQ(Access::WalletMode(rig.Home()), Home::WalletClosed);
    // Closing moves the attempt number on, which sets answers to the old attempt apart from those
    // of a new one.
    EXPECT_GT(Access::WalletAttempt(rig.Home()), attempt);
    EXPECT_EQ(Access::Tab(rig.Home()), 1);
    EXPECT_EQ(rig.Find("wallet"), nullptr);
    // Nothing is polled once closed.
    Answering(rig, 12);
    EXPECT_EQ(Requests(rig, Polls), 0u);
    // With nothing open the overlay reports the back key as not used, leaving it to the rest of
    // the screen.
    EXPECT_FALSE(Access::WalletBack(rig.Home()));
}

TEST(HomeWallet, SigningOutMakesANewGuestOrOffersToTryAgain) {
    HomeRig rig;
    // The menu offers signing out only for a linked account, so the guest's profile is replaced by
    // one with an address before the menu opens.
    rig.Meta().Service().ReplyOnce("GET /api/profile", Json(HomeProfiles::Linked("0xfeedface99")));
    rig.Meta().Api().Refresh();
    rig.Pump();
    Access::ShowMenu(rig.Home());
    rig.Layout();
    ASSERT_NE(rig.Label("Wallet 0xfe…99"), nullptr);
    ASSERT_TRUE(rig.Tap(*rig.Find("wallet-sign-out")));
    EXPECT_TRUE(Access::Popup(rig.Home()).Hidden());
    EXPECT_EQ(Access::WalletMode(rig.Home()), Home::WalletSignOut);
    EXPECT_THAT(Overlay(rig), ElementsAre("Sign out of this phone?",
                                          "Your account stays with your wallet. Sign in again any time.",
                                          "Sign out", "<u>Not now</u>"));

    // A failure keeps the account and asks again.
    rig.Meta().Service().ReplyOnce("POST /api/auth/signout", Json("", 0, 500));
    ASSERT_TRUE(rig.Tap(*rig.Find("wallet-go")));
    EXPECT_NE(rig.Label("Signing out…"), nullptr);
    // The button is off while the request runs, so a second tap can't send another sign-out.
    EXPECT_FALSE(rig.Find("wallet-go")->Enabled());
    rig.Pump();
    // The fallback text keeps a missing error from being dereferenced and makes the comparison
    // below fail instead.
    const std::string error = rig.Meta().Api().Error().value_or("no error");
    EXPECT_THAT(Overlay(rig), ElementsAre("Sign out of this phone?", error, "Try again", "<u>Not now</u>"));
    EXPECT_TRUE(rig.Find("wallet-go")->Enabled());
    EXPECT_EQ(rig.Meta().Api().Id(), "guest-1");

    // Then it works: the overlay closes and a new guest account is made.
    rig.Meta().Service().ClearRequests();
    ASSERT_TRUE(rig.Tap(*rig.Find("wallet-go")));
    rig.Pump();
    EXPECT_EQ(Access::WalletMode(rig.Home()), Home::WalletClosed);
    const auto requests = rig.Meta().Service().Requests();
    // At least two, since the new guest's own data may be fetched after it; only the order of the
    // first two is fixed.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].Target, "/api/auth/signout");
    EXPECT_EQ(requests[1].Target, "/api/guest");
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), "Signed out of this phone");
    EXPECT_TRUE(rig.Meta().Api().Profile());
}

// Tapping Not now closes the question but doesn't call back a sign-out already sent. Its failure
// then has no overlay to be shown on and goes to a toast.
TEST(HomeWallet, ASignOutThatFailsAfterTheQuestionClosedToastsTheError) {
    HomeRig rig;
    Access::ConfirmSignOut(rig.Home());
    rig.Meta().Service().ReplyOnce("POST /api/auth/signout", Json("", 300, 500));
    ASSERT_TRUE(rig.Tap(*rig.Find("wallet-go")));
    ASSERT_TRUE(rig.Tap(*rig.Find("wallet-no")));
    rig.Pump();
    EXPECT_EQ(Access::WalletMode(rig.Home()), Home::WalletClosed);
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), rig.Meta().Api().Error().value_or("no error"));
    EXPECT_EQ(rig.Meta().Api().Id(), "guest-1");
}

// Here the sign-out itself works and only the new guest account fails. The overlay closes because
// the old account is gone, and the toast must tell the second step's error instead of reporting
// success.
TEST(HomeWallet, TheGuestsSignInAfterASignOutReportsItsOwnFailure) {
    HomeRig rig;
    Access::ConfirmSignOut(rig.Home());
    rig.Meta().Service().ReplyOnce("POST /api/guest", Json("", 0, 500));
    ASSERT_TRUE(rig.Tap(*rig.Find("wallet-go")));
    rig.Pump();
    EXPECT_EQ(Access::WalletMode(rig.Home()), Home::WalletClosed);
    EXPECT_FALSE(rig.Meta().Api().SignedIn());
    EXPECT_EQ(Access::Toast(rig.Home()).Text(), rig.Meta().Api().Error().value_or("no error"));
    EXPECT_NE(Access::Toast(rig.Home()).Text(), "Signed out of this phone");
}

} // namespace
} // namespace Quildor::Testing
