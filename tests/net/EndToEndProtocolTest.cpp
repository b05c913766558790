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

// Lines read into the lockstep client, through the first that starts with `prefix` or, with
// none given, through the `count`th; fewer when they stop coming for a few seconds.
std::vector<std::string> Read(NetClient& net, LockstepClient& lockstep, const std::string& prefix,
                              std::size_t count = 0) {
    std::vector<std::string> lines;
    auto until = Clock::now() + std::chrono::seconds(10);
    std::string line;
    while (Clock::now() < until) {
        if (!net.TryReceive(line)) {
            if (net.Closed()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        lockstep.Handle(line);
        lines.push_back(line);
        until = Clock::now() + std::chrono::seconds(10);
        if (prefix.empty() ? lines.size() == count : line.rfind(prefix, 0) == 0) break;
    }
    return lines;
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

// A seat back after the end, whether it was away when the match ended or there, is told the end
// and its own reward right after the resume line, as the seat there at the end was after the last
// tick.
TEST(EndToEndProtocolTest, ASeatBackAfterTheEndGetsTheEndAndItsReward) {
    Quildor::Testing::MatchServerOptions options;
    options.Speed = 200;
    Quildor::Testing::MatchServer server(options);
    auto first = Connect(server.PlayUrl());
    auto second = Connect(server.PlayUrl());
    LockstepClient there;
    LockstepClient away;
    first->Send(Join);
    ASSERT_EQ(Await(*first, there, "queued"), "queued");
    second->Send("join Rin 0,1,2,3,4,5,6,7 kappa 1");
    ASSERT_NE(Await(*second, away, "start"), "");
    second->Abort(); // seat 1 is gone for the rest of the match

    const auto live = Read(*first, there, "reward");
    ASSERT_GE(live.size(), 3u);
    const std::string lastTick = live[live.size() - 3];
    const std::string end = live[live.size() - 2];
    const std::string reward = live.back();
    ASSERT_EQ(lastTick.rfind("tick ", 0), 0u) << lastTick;
    ASSERT_EQ(end.rfind("end ", 0), 0u) << end;
    ASSERT_EQ(reward.rfind("reward ", 0), 0u) << reward;
    first.reset();
    const auto report = server.Matches().at(0);
    ASSERT_TRUE(report.Ended);

    struct Case {
        const char* name;
        std::string token;
        int seat;
    };
    const Case cases[] = {
        {"away at the end", *away.Token(), 1},
        {"there at the end", *there.Token(), 0},
    };
    for (const Case& c : cases) {
        auto net = Connect(server.PlayUrl());
        LockstepClient back;
        net->Send("rejoin " + c.token);
        const auto lines = Read(*net, back, "", 3);
        ASSERT_EQ(lines.size(), 3u) << c.name;
        const auto resume = Wire::Split(lines[0]);
        EXPECT_EQ(resume.at(0), "resume") << c.name;
        EXPECT_EQ(Wire::Int(resume.at(10)), Wire::Int(Wire::Split(lastTick).at(1)) + 1) << c.name;
        EXPECT_EQ(lines[1], end) << c.name;
        EXPECT_EQ(lines[2].rfind("reward ", 0), 0u) << c.name;
        if (c.seat == 0) {
            EXPECT_EQ(lines[2], reward) << c.name;
        }
        // The replayed match ends where the live one did, and the seat holds the result.
        EXPECT_EQ(back.You(), c.seat) << c.name;
        EXPECT_TRUE(back.Match()->Ended) << c.name;
        EXPECT_EQ(back.Match()->Hash(), report.Hash) << c.name;
        EXPECT_EQ(back.Winner(), report.Winner) << c.name;
        EXPECT_TRUE(back.HasReward) << c.name;
        EXPECT_EQ(back.RewardTrophies > 0, report.Winner == c.seat) << c.name; // its own reward
        // Nothing else follows: no "peer back" after the end.
        net->Send("ping 7");
        EXPECT_EQ(Read(*net, back, "", 1), std::vector<std::string>{"pong 7 " + resume.at(10)}) << c.name;
    }
    const auto seats = server.Matches().at(0).Seats;
    EXPECT_EQ(seats[0].Rejoins, 1);
    EXPECT_EQ(seats[1].Rejoins, 1);
}

} // namespace
} // namespace Quildor
