// The match server's answers, line by line, over a real NetClient.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/LockstepClient.h"
#include "net/NetClient.h"
#include "net/Wire.h"
#include "tests/support/MatchServer.h"

namespace Quildor {
namespace {

using Arena::NetClient;
using Sim::Net::LockstepClient;
using Sim::Net::Wire;
using Clock = std::chrono::steady_clock;

const std::string Join = "join Mio 0,1,2,3,4,5,6,7 kappa 1";

// Reads lines into the lockstep client until one starts with `prefix`; that line, or "" after a
// few seconds without it.
std::string Await(NetClient& net, LockstepClient& lockstep, const std::string& prefix) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    std::string line;
    while (Clock::now() < until) {
        if (!net.TryReceive(line)) {
            if (net.Closed()) return "";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        lockstep.Handle(line);
        if (line.rfind(prefix, 0) == 0) return line;
    }
    return "";
}

std::unique_ptr<NetClient> Connect(const std::string& url) {
    auto net = std::make_unique<NetClient>(url);
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!net->Open() && !net->Closed() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(net->Open()) << net->Error().value_or("");
    return net;
}

TEST(EndToEndProtocolTest, AnswersBeforeAnyMatch) {
    Quildor::Testing::MatchServer server;
    auto net = Connect(server.PlayUrl());
    LockstepClient lockstep;
    struct Case {
        std::string Sent;
        std::string Reply;
    } cases[] = {
        {"join Mio 0,1,2,3,4,5,6,7 kappa 2", "update 1"},
        {"rejoin no-such-token", "denied x unknown_match"},
        {"ping 123456789012", "pong 123456789012 0"},
        {"join Mio 0,1,2 kappa 1", "denied x unusable_deck"},
    };
    for (const auto& c : cases) {
        net->Send(c.Sent);
        EXPECT_EQ(Await(*net, lockstep, c.Reply.substr(0, c.Reply.find(' '))), c.Reply) << c.Sent;
    }
    EXPECT_EQ(lockstep.UpdateRules(), 1);
    EXPECT_EQ(lockstep.LastDenied(), "unusable deck");
    EXPECT_EQ(lockstep.PongMs(), 123456789012);
    net->Send("ping x"); // unreadable: logged and skipped by the server, connection kept
    net->Send("ping 5");
    EXPECT_EQ(Await(*net, lockstep, "pong"), "pong 5 0");
    EXPECT_EQ(server.BadLines(), 1);
}

TEST(EndToEndProtocolTest, AgainstTheServerBot) {
    Quildor::Testing::MatchServerOptions options;
    options.BotOpponent = true;
    options.Speed = 20;
    Quildor::Testing::MatchServer server(options);
    auto net = Connect(server.PlayUrl());
    LockstepClient lockstep;
    net->Send("hello acct-1 secret");
    net->Send(Join);
    ASSERT_EQ(Await(*net, lockstep, "queued"), "queued");
    ASSERT_NE(Await(*net, lockstep, "start"), "");
    EXPECT_EQ(lockstep.You(), 0);
    EXPECT_EQ(lockstep.Names[0], "Mio");
    EXPECT_EQ(lockstep.Names[1], "Bot");
    EXPECT_TRUE(lockstep.HasLooks());
    EXPECT_EQ(lockstep.Looks[0][0], "kappa");
    EXPECT_EQ(lockstep.Decks[0], (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    // Echoed to the sender's own seat, sanitised: the upper-case letter and "!" are dropped.
    net->Send("emote Bow!");
    EXPECT_EQ(Await(*net, lockstep, "emote"), "emote 0 ow");

    // A hash that is not the server's is answered with a desync; the right one is not.
    ASSERT_NE(Await(*net, lockstep, "tick 100"), "");
    while (lockstep.CanStep() && lockstep.Match()->Tick < 100) lockstep.Step();
    ASSERT_TRUE(lockstep.HashLine().has_value());
    net->Send(*lockstep.HashLine());
    net->Send("hash 100 0123456789abcdef");
    EXPECT_EQ(Await(*net, lockstep, "desync"), "desync 100");
    EXPECT_EQ(lockstep.Desyncs(), 1);
    auto seats = server.Matches().at(0).Seats;
    EXPECT_EQ(seats[0].HashesMatched, 1);
    EXPECT_EQ(seats[0].HashesMismatched, 1);

    // A new connection with the token resumes the same match from the server's log.
    const std::string token = *lockstep.Token();
    net.reset();
    net = Connect(server.PlayUrl());
    net->Send("rejoin " + token);
    const std::string resume = Await(*net, lockstep, "resume");
    ASSERT_NE(resume, "");
    const int serverTick = Wire::Int(Wire::Split(resume).at(10));
    EXPECT_GT(serverTick, 100);
    EXPECT_EQ(lockstep.Match()->Tick, serverTick);
    EXPECT_EQ(lockstep.Token(), token);
    EXPECT_EQ(server.Matches().at(0).Seats[0].Rejoins, 1);
}

TEST(EndToEndProtocolTest, ScriptedDesyncAndARefusedRejoin) {
    Quildor::Testing::MatchServerOptions options;
    options.BotOpponent = true;
    options.Speed = 20;
    options.Faults.DesyncAtTick = 40;
    options.Faults.RefuseRejoin = true;
    Quildor::Testing::MatchServer server(options);
    auto net = Connect(server.PlayUrl());
    LockstepClient lockstep;
    net->Send(Join);
    ASSERT_NE(Await(*net, lockstep, "start"), "");
    EXPECT_EQ(Await(*net, lockstep, "desync"), "desync");
    EXPECT_EQ(lockstep.Latest(), 39) << "the desync comes before tick 40 is published";
    net->Abort();
    net = Connect(server.PlayUrl());
    net->Send("rejoin " + *lockstep.Token());
    EXPECT_EQ(Await(*net, lockstep, "denied"), "denied x unknown_match");
    EXPECT_EQ(lockstep.LastDenied(), "unknown match");
}

} // namespace
} // namespace Quildor
