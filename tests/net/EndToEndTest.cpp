// Whole online matches through the real transport: NetClients on loopback against the match
// server, each fed to a LockstepClient and played by a Bot, as the director would.
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/LockstepClient.h"
#include "net/NetClient.h"
#include "net/Wire.h"
#include "sim/Bot.h"
#include "sim/Decks.h"
#include "sim/MatchRunner.h"
#include "tests/support/MatchServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCertificate.h"

namespace Quildor {
namespace {

using Arena::NetClient;
using Sim::Net::LockstepClient;
using Sim::Net::Wire;
using Clock = std::chrono::steady_clock;

// A stand-in for the director's online loop: one connection at a time, the same LockstepClient
// across reconnects, a Bot choosing the seat's plays.
class BotPlayer {
public:
    BotPlayer(std::string url, Arena::NetClientOptions options, std::string name, std::vector<int> deck)
        : url(std::move(url)), options(std::move(options)), name(std::move(name)), deck(std::move(deck)),
          net(std::make_unique<NetClient>(this->url, this->options)) {}

    void Frame() {
        if (!net) {
            if (reconnectAt && Clock::now() >= *reconnectAt) {
                reconnectAt.reset();
                joinSent = false;
                net = std::make_unique<NetClient>(url, options);
            }
            return;
        }
        if (net->Open() && !joinSent) {
            joinSent = true;
            net->Send("hello acct-" + name + " secret");
            net->Send(Lockstep.Token() ? "rejoin " + *Lockstep.Token() : Wire::Join(name, deck, "kappa"));
        }
        std::string line;
        while (net && net->TryReceive(line)) {
            std::string verb;
            try {
                verb = Lockstep.Handle(line);
            } catch (const std::exception& e) {
                ADD_FAILURE() << name << ": bad line '" << line << "': " << e.what();
                continue;
            }
            Verbs.push_back(verb);
            if (verb == "start" || verb == "resume") bot.emplace(Lockstep.You(), Lockstep.Seed() ^ 0x5EEDu);
            if (verb == "desync") net->Abort();
        }
        while (Lockstep.CanStep()) StepOnce();
        if (net->Closed()) {
            Errors.push_back(net->Error().value_or("closed"));
            net.reset();
            const auto& m = Lockstep.Match();
            if (Lockstep.Token() && m && !m->Ended) {
                ++Reconnects;
                reconnectAt = Clock::now() + std::chrono::milliseconds(50);
            }
        }
    }

    bool Finished() const { return Lockstep.Match() && Lockstep.Match()->Ended && Lockstep.HasReward; }

    LockstepClient Lockstep;
    std::vector<std::string> Verbs;
    std::vector<std::string> Errors;
    int Reconnects = 0;
    int HashLines = 0;

private:
    void StepOnce() {
        const Sim::Match& m = *Lockstep.Match();
        const int seat = Lockstep.You();
        // Like the director's autoplay: think only on the live edge, not while catching up.
        if (bot && net && Lockstep.Behind() <= 2 && (m.Tick + seat * 5) % bot->Settings().ThinkEvery == 0) {
            if (auto play = bot->Decide(m))
                net->Send(Wire::Play(++seq, play->Card, play->CellX, play->CellY));
        }
        Lockstep.Step();
        if (auto hash = Lockstep.HashLine(); hash && net) {
            net->Send(*hash);
            ++HashLines;
        }
    }

    std::string url;
    Arena::NetClientOptions options;
    std::string name;
    std::vector<int> deck;
    std::unique_ptr<NetClient> net;
    bool joinSent = false;
    std::optional<Clock::time_point> reconnectAt;
    std::optional<Sim::Bot> bot;
    int seq = 0;
};

template <class Done>
bool RunUntil(std::vector<BotPlayer*> players, Done done,
              std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > until) return false;
        for (BotPlayer* p : players) p->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<int> BotDeck(int level, int index) {
    return Sim::MatchRunner::Deck(Sim::Decks::BotDecks[level][index]);
}

// The match server's clock runs in real time, and ThreadSanitizer makes the bots think several times
// slower (a reconnection over TLS takes seconds there): at the usual pace of 2000 ticks a second the
// dropped seat could be back only after the end.
#ifdef QUILDOR_TSAN
constexpr double ServerSpeed = 10;
#else
constexpr double ServerSpeed = 100;
#endif

class EndToEndTest : public ::testing::TestWithParam<bool> {};

TEST_P(EndToEndTest, TwoClientsPlayAWholeMatchThroughADropAndARejoin) {
    // Over "wss" too, with a certificate made for the test and its authority trusted.
    std::optional<Quildor::Testing::TempFolder> folder;
    Quildor::Testing::LoopbackOptions loopback;
    Arena::NetClientOptions clientOptions;
    if (GetParam()) {
        auto certificate = Quildor::Testing::TestCertificate::Make();
        folder.emplace();
        clientOptions.CaFile = folder->Write("ca.pem", certificate.CaPem).string();
        loopback.CertificatePem = certificate.ServerCertificatePem;
        loopback.PrivateKeyPem = certificate.ServerKeyPem;
    }
    Quildor::Testing::MatchServerOptions options;
    options.Speed = ServerSpeed;
    options.Faults.DropAtTick = 300;
    options.Faults.DropSeat = 0;
    Quildor::Testing::MatchServer server(options, loopback);
    BotPlayer aoi(server.PlayUrl(), clientOptions, "Aoi", BotDeck(0, 0));
    BotPlayer ren(server.PlayUrl(), clientOptions, "Ren", BotDeck(1, 1));

    ASSERT_TRUE(RunUntil({&aoi, &ren}, [&] { return aoi.Finished() && ren.Finished(); }));
    auto report = server.Matches();
    ASSERT_EQ(report.size(), 1u);
    Quildor::Testing::MatchReport r = report[0];
    ASSERT_TRUE(r.Ended);

    // Both clients, the dropped one rebuilt from the server's log, end where the server ended.
    for (BotPlayer* p : {&aoi, &ren}) {
        EXPECT_EQ(p->Lockstep.Match()->Tick, r.Tick);
        EXPECT_EQ(p->Lockstep.Match()->Hash(), r.Hash);
        EXPECT_EQ(p->Lockstep.Match()->Winner, r.Winner);
        EXPECT_EQ(p->Lockstep.Winner(), r.Winner) << "the end line names the server's winner";
    }
    // Whoever joined first holds seat 0, the one the server drops.
    BotPlayer& dropped = aoi.Lockstep.You() == 0 ? aoi : ren;
    BotPlayer& stayed = aoi.Lockstep.You() == 0 ? ren : aoi;
    EXPECT_EQ(dropped.Reconnects, 1);
    EXPECT_EQ(r.Seats[0].Rejoins, 1);
    EXPECT_EQ(stayed.Reconnects, 0);
    EXPECT_GT(r.Seats[0].Plays + r.Seats[1].Plays, 0) << "the bots played cards";

    // Every hash line the server received matched its own; the seat that never dropped reported
    // every hundredth tick.
    ASSERT_TRUE(RunUntil(
        {}, [&] { return server.Matches()[0].Seats[1].HashesMatched == stayed.HashLines; },
        std::chrono::seconds(10)));
    r = server.Matches()[0];
    EXPECT_EQ(r.Seats[1].HashesMatched, r.Tick / 100);
    EXPECT_GT(r.Seats[0].HashesMatched, 0);
    EXPECT_EQ(r.Seats[0].HashesMismatched, 0);
    EXPECT_EQ(r.Seats[1].HashesMismatched, 0);
    EXPECT_EQ(server.BadLines(), 0);

    // The seat that stayed saw its opponent go and come back; the other resumed once.
    EXPECT_NE(std::find(stayed.Verbs.begin(), stayed.Verbs.end(), "peer"), stayed.Verbs.end());
    EXPECT_FALSE(stayed.Lockstep.OpponentAway());
    EXPECT_EQ(std::count(dropped.Verbs.begin(), dropped.Verbs.end(), "resume"), 1);
}

INSTANTIATE_TEST_SUITE_P(Transports, EndToEndTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Secure" : "Plain"; });

} // namespace
} // namespace Quildor
