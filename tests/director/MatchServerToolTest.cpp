/*
 * Runs the match server's executable as a child process and judges it from outside, by its output,
 * its exit code and its answers on the network. The fixture sends the output to a file in a
 * temporary folder and polls it for the address on the first line. The longest test joins at that
 * address, plays a match in lockstep, compares the server's report with its own simulation and
 * ends the process by signal. The others cover a lifetime running out and refused options.
 */
#include <chrono>
#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/HttpHost.h"
#include "net/LockstepClient.h"
#include "net/NetClient.h"
#include "net/Wire.h"
#include "sim/MatchRunner.h"
#include "tests/director/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace Quildor::Testing {
namespace {

using namespace std::chrono_literals;

class MatchServerTool : public ::testing::Test {
protected:
    // Each call names the same output.txt, so a test runs its servers one after another, not side
    // by side.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args) {
        return std::make_unique<ChildProcess>(QUILDOR_MATCHSERVER_BINARY, args,
                                              std::map<std::string, std::string>{},
                                              (folder.Path() / "output.txt").string());
    }
    // The first line: the battle address.
    static std::string Address(ChildProcess& server) {
        // The process needs time to start, so its output is polled every 5 ms for up to 10 s. On a
        // timeout url stays empty, and the caller's address pattern then fails with the output
        // shown.
        std::string url;
        WaitUntil(
            [&] {
                const auto lines = server.Lines();
                if (!lines.empty()) url = lines.front();
                return !url.empty();
            },
            10s, 5ms);
        return url;
    }

    TempFolder folder{"quildor-matchserver"};
};

// A player against the server's bot, following every published tick and sending its hash lines:
// the server's report of the ended match names the tick and hash the player's match ended on, and
// no hash of the player's disagreed.
TEST_F(MatchServerTool, PrintsItsAddressFirstAndAReportLinePerEndedMatch) {
    auto server = Start({"--bot", "--speed", "60", "--seed", "7", "--lifetime", "60"});
    const std::string url = Address(*server);
    ASSERT_TRUE(std::regex_match(url, std::regex(R"(ws://127\.0\.0\.1:\d+/play)"))) << server->Output();

    Arena::NetClient net(url);
    Sim::Net::LockstepClient client;
    ASSERT_TRUE(WaitUntil([&] { return net.Open(); }, 10s)) << net.Error().value_or("");
    const std::vector<std::string_view> deck = {"oni",        "kappa",       "yosuzume", "bakeneko",
                                                "kasa-obake", "taiko-tower", "hanabi",   "kaze"};
    net.Send(Sim::Net::Wire::Join("Tester", Sim::MatchRunner::Deck(deck)));
    const bool ended = WaitUntil(
        [&] {
            // Received lines are handled before stepping, as they can bring the ticks that CanStep
            // waits for. The inner loop then takes all the steps it can, so a poll that finds
            // several ticks catches up at once. HashLine is asked after every single step, because
            // not each one yields a line to send.
            for (std::string line; net.TryReceive(line);) client.Handle(line);
            while (client.CanStep()) {
                client.Step();
                if (auto hash = client.HashLine()) net.Send(*hash);
            }
            // Match() is tested first, since there may be no match yet in the early polls.
            return client.Match() && client.Match()->Ended;
        },
        60s, 1ms);
    ASSERT_TRUE(ended) << server->Output();
    const Sim::Match& m = *client.Match();
    // Tick, hash and winner come from the client's own match, not from the server's output. A
    // missing match id becomes "?", which makes the search below fail instead of reading an empty
    // optional.
    const std::string report = "matchserver: match " + client.MatchId().value_or("?") + " ended at tick " +
                               std::to_string(m.Tick) + ", hash " + Sim::Net::Wire::Hex(m.Hash()) +
                               ", winner " + std::to_string(m.Winner) +
                               ", seat 0 Tester rejoins 0 mismatched hashes 0, seat 1 (bot) rejoins 0 "
                               "mismatched hashes 0";
    // The client may finish before the server has written its line, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return server->OutputHas(report); }, 10s)) << report << "\n"
                                                                           << server->Output();

    // The meta-game service answers on the same port.
    Engine::HttpHost http;
    long status = 0;
    // Swaps ws for http and cuts the path. With an address of 24 characters, substr skips 2 and
    // keeps 24 - 2 - 5 = 17, which leaves the colon, slashes, host and port.
    const std::string base = "http" + url.substr(2, url.size() - 2 - std::string("/play").size());
    Engine::HttpRequest guest;
    guest.Method = "POST";
    guest.Url = base + "/api/guest";
    guest.Body = "{}";
    http.Start(guest, [&](const Engine::HttpResponse& r) { status = r.Status; });
    // The callback fills status by reference, so it is read only after this call; it stays 0 if no
    // callback ran.
    ASSERT_TRUE(http.RunUntilIdle(10s));
    EXPECT_EQ(status, 200);

    server->Signal(SIGTERM);
    // Code 0 means the server handled the signal and exited normally, well within its 60 s
    // lifetime.
    EXPECT_EQ(server->Wait(10s), 0);
}

TEST_F(MatchServerTool, StopsByItselfAtTheEndOfItsLifetime) {
    auto server = Start({"--lifetime", "0.3"});
    EXPECT_EQ(server->Wait(10s), 0);
    const auto lines = server->Lines();
    // An assertion that stops the test, because the next line indexes the second entry.
    ASSERT_EQ(lines.size(), 2u) << server->Output();
    EXPECT_EQ(lines[1], "matchserver: lifetime over");
}

TEST_F(MatchServerTool, RefusesOptionsItCannotUse) {
    // The rows cover a zero speed, a missing value, a negative seed, a seat beyond 0 and 1, text
    // that is no number and an unknown option. "nan" has a row of its own because the standard
    // conversions accept it as a floating-point value.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--speed", "0"},
             {"--speed"},
             {"--seed", "-1"},
             {"--drop-seat", "2"},
             {"--desync-at", "x"},
             {"--lifetime", "nan"},
             {"--fast"},
         }) {
        auto server = Start(args);
        EXPECT_EQ(server->Wait(10s), 2) << args[0];
        EXPECT_TRUE(server->OutputHas("usage: matchserver")) << server->Output();
        EXPECT_FALSE(server->OutputHas("ws://")) << server->Output();
    }
}

} // namespace
} // namespace Quildor::Testing
