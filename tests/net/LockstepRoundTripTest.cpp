// Two lockstep clients fed by a server made of the line protocol's own formatters, each seat played
// by a bot on its own client's match, must agree with each other and with a local match stepped
// with the same plays, hash line for hash line.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/LockstepClient.h"
#include "net/Wire.h"
#include "sim/Bot.h"
#include "sim/BotSettings.h"
#include "sim/Match.h"

namespace Quildor::Sim::Net {
namespace {

const std::vector<int> Deck0 = {0, 1, 3, 4, 17, 6, 20, 2};
const std::vector<int> Deck1 = {5, 3, 2, 11, 9, 18, 20, 21};
constexpr std::uint32_t Seed = 777;

// The match server's side: orders the seats' play lines into ticks and keeps the match's log.
class TestServer {
public:
    // A play line received from a seat after the clients stepped onto tick `now`: the server
    // publishes it one tick later than the earliest it could.
    void Receive(int seat, const std::string& line, int now) {
        const auto w = Wire::Split(line);
        ASSERT_EQ(w.size(), 5u) << line;
        ASSERT_EQ(w[0], "play");
        const PlayInput play(seat, Wire::Int(w[2]), Wire::Int(w[3]), Wire::Int(w[4]));
        queued[now + 1].push_back(play);
    }

    std::string StartLine(int seat) const {
        return Wire::Start("start", "rt1", Seed, seat, 2, "tok" + std::to_string(seat), Deck0, Deck1,
                           "Left Bot", "Right Bot") +
               " " + Wire::Look("oni", "-", "hall", "lamp") + " " + Wire::Look("kitsune", "robe", "-", "-");
    }

    std::string ResumeLine(int seat, int serverTick) const {
        return Wire::Start("resume", "rt1", Seed, seat, 2, "tok" + std::to_string(seat), Deck0, Deck1,
                           "Left Bot", "Right Bot") +
               " " + std::to_string(serverTick) + " " + Wire::Log(log);
    }

    // The tick line for `tick`, with every play queued for it; those plays join the log.
    std::string Publish(int tick) {
        std::vector<PlayInput> plays;
        if (const auto it = queued.find(tick); it != queued.end()) {
            plays = it->second;
            queued.erase(it);
        }
        for (const PlayInput& p : plays) log.push_back(TimedInput(tick, p));
        return Wire::Tick(tick, plays);
    }

    const std::vector<TimedInput>& Log() const { return log; }

private:
    std::map<int, std::vector<PlayInput>> queued;
    std::vector<TimedInput> log;
};

TEST(LockstepRoundTrip, BotMatchAgreesOnBothPhonesAndWithALocalMatch) {
    TestServer server;
    LockstepClient phones[2];
    for (int seat = 0; seat < 2; ++seat) {
        EXPECT_EQ(phones[seat].Handle(server.StartLine(seat)), "start");
        EXPECT_EQ(phones[seat].You(), seat);
        EXPECT_TRUE(phones[seat].HasLooks());
    }
    Bot bots[2] = {Bot(0, Seed, BotSettings::Fast()), Bot(1, Seed, BotSettings::Fast())};
    Match local(Seed, Deck0, Deck1);
    // A third phone rejoins mid-match from the server's log and must follow from there.
    constexpr int RejoinAt = 1234;
    std::optional<LockstepClient> rejoined;

    std::map<int, std::string> hashLines[2];
    int seq = 0;
    int plays[2] = {0, 0};
    for (int tick = 0; !local.Ended; ++tick) {
        ASSERT_LT(tick, Match::EndTicks + 10) << "the match never ended";
        const std::string line = server.Publish(tick);
        std::vector<PlayInput> due;
        for (const TimedInput& e : server.Log())
            if (e.Tick == tick) due.push_back(e.Input);
        local.Step(due);
        for (const PlayInput& p : due) ++plays[p.Player];

        if (tick == RejoinAt) {
            rejoined.emplace();
            rejoined->Handle(server.ResumeLine(0, tick));
            ASSERT_EQ(rejoined->Match()->Tick, tick);
            EXPECT_EQ(rejoined->Behind(), 0);
        }
        if (rejoined) {
            rejoined->Handle(line);
            ASSERT_TRUE(rejoined->CanStep());
            rejoined->Step();
            ASSERT_EQ(rejoined->Match()->Hash(), local.Hash()) << "rejoined phone, tick " << tick;
        }

        for (int seat = 0; seat < 2; ++seat) {
            LockstepClient& phone = phones[seat];
            EXPECT_EQ(phone.Handle(line), "tick");
            ASSERT_TRUE(phone.CanStep()) << "tick " << tick;
            phone.Step();
            ASSERT_FALSE(phone.CanStep());
            if (const auto hash = phone.HashLine()) hashLines[seat][phone.Match()->Tick] = *hash;
            if (phone.Match()->Ended) continue;
            if (const auto play = bots[seat].Decide(*phone.Match()))
                server.Receive(seat, Wire::Play(++seq, play->Card, play->CellX, play->CellY),
                               phone.Match()->Tick);
        }
        ASSERT_EQ(phones[0].Match()->Hash(), local.Hash()) << "tick " << tick;
        ASSERT_EQ(phones[1].Match()->Hash(), local.Hash()) << "tick " << tick;
        if (local.Tick % 100 == 0) {
            const std::string expected = "hash " + std::to_string(local.Tick) + " " + Wire::Hex(local.Hash());
            EXPECT_EQ(hashLines[0][local.Tick], expected);
            EXPECT_EQ(hashLines[1][local.Tick], expected);
        }
    }
    // Both seats played, and a hash line went out at every hundredth tick and nowhere else.
    EXPECT_GT(plays[0], 4);
    EXPECT_GT(plays[1], 4);
    EXPECT_EQ(hashLines[0], hashLines[1]);
    EXPECT_EQ(hashLines[0].size(), static_cast<std::size_t>(local.Tick / 100));
    EXPECT_EQ(rejoined->Match()->Hash(), local.Hash());
    for (const LockstepClient& phone : phones) {
        EXPECT_TRUE(phone.Match()->Ended);
        EXPECT_EQ(phone.Match()->Winner, local.Winner);
    }
}

} // namespace
} // namespace Quildor::Sim::Net
