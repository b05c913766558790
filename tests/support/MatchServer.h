#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/Bot.h"
#include "sim/Match.h"
#include "sim/TimedInput.h"
#include "tests/support/LoopbackServer.h"

namespace Quildor::Testing {

// Faults the match server plays on purpose, each at most once per match (-1: never).
struct MatchFaults {
    int DropAtTick = -1; // cut this seat's connection just before publishing the tick
    int DropSeat = 0;
    int DesyncAtTick = -1; // tell this seat "desync" just before publishing the tick
    int DesyncSeat = 0;
    bool RefuseRejoin = false; // answer every rejoin as if the match were gone
};

struct MatchServerOptions {
    double Speed = 1.0;       // ticks are published at 20 per second times this
    bool BotOpponent = false; // a lone join plays at once against a bot in seat 1
    int Delay = 3;            // a play arriving while tick T is next takes effect at T + Delay
    std::uint32_t Seed = 20240601;
    MatchFaults Faults;
    std::size_t MaxMatches = 16;
};

struct MatchSeatReport {
    std::string Name;
    bool Bot = false;
    bool Connected = false;
    int HashesMatched = 0;
    int HashesMismatched = 0;
    int Rejoins = 0;
    int Plays = 0;
};

struct MatchReport {
    std::string Id;
    bool Ended = false;
    int Winner = -1;
    int EndReason = 0;
    int Tick = 0;           // the server match's tick
    std::uint64_t Hash = 0; // the server match's state hash now
    std::array<MatchSeatReport, 2> Seats;
};

// The server side of the battle line protocol, for tests: pairs two joins (or one with a bot),
// publishes ticks with each seat's plays, checks hash lines against its own match, keeps every
// match by its rejoin tokens and resumes it with the log, and ends with "end" and "reward" (also
// to a seat that rejoins after the end, right after its resume line).
// Everything runs on its loopback server's thread, which it owns; reports are safe to read from
// any thread.
class MatchServer {
public:
    explicit MatchServer(MatchServerOptions options = {}, LoopbackOptions loopback = {});
    ~MatchServer();
    MatchServer(const MatchServer&) = delete;
    MatchServer& operator=(const MatchServer&) = delete;

    LoopbackServer& Server() { return *server; }
    std::string PlayUrl() const { return server->PlayUrl(); }

    std::vector<MatchReport> Matches() const;
    // Lines the server could not read, and lines refused with "denied" or "update".
    int BadLines() const;
    int Refusals() const;

private:
    struct Seat;
    struct Game;
    struct Client;

    void OnOpen(const LineSessionPtr& s);
    void OnLine(const LineSessionPtr& s, const std::string& line);
    void OnClose(const LineSessionPtr& s);
    void Join(Client& c, const std::vector<std::string>& w);
    void Rejoin(Client& c, const std::vector<std::string>& w);
    void StartGame(Client& a, Client* b);
    void Publish(Game& g);
    void SendToSeats(Game& g, const std::string& line);
    void Refuse(Client& c, const std::string& line);
    bool Tick();
    std::string Looks(const Game& g) const;

    MatchServerOptions options;
    mutable std::mutex mutex;
    std::map<std::uint64_t, std::unique_ptr<Client>> clients; // by session id
    std::vector<std::unique_ptr<Game>> games;
    std::map<std::string, std::pair<Game*, int>> tokens;
    std::optional<std::uint64_t> waiting; // session id of a join without an opponent yet
    int badLines = 0;
    int refusals = 0;
    // Declared last: destroyed first, so that no hook runs on a half-destroyed server.
    std::unique_ptr<LoopbackServer> server;
};

} // namespace Quildor::Testing
