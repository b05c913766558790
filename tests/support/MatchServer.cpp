/*
 * Runs matches for WebSocket clients, against each other or a bot, by sending both seats the same
 * numbered ticks with the plays that fall in them. Client lines arrive through OnLine: a join
 * leads to a Game, a play waits in Pending, and a 5 ms timer has Publish send each due tick and
 * step the server's own match with it. The plays logged there serve a rejoin, and the hashes kept
 * there check the clients' own. Hooks and timer share the loopback server's thread; the mutex
 * guards the state against callers of Matches, BadLines and Refusals. Sending under it cannot
 * re-enter a hook, because a session only posts its work.
 */
#include "tests/support/MatchServer.h"

#include <chrono>
#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "net/Wire.h"
#include "sim/Decks.h"
#include "sim/MatchRunner.h"

namespace Quildor::Testing {

using Sim::Net::Wire;

namespace {

// Limits how long one call works on one game while holding the mutex; a game still behind catches
// up in later calls.
constexpr int TicksPerCall = 200; // at most this many ticks are published per timer call
constexpr auto Period = std::chrono::milliseconds(5);
constexpr std::size_t MaxPlaysPerTick = 64; // a flooding client is refused, not buffered without end

void Note(const std::string& what) {
    Engine::Log("Quildor matchserver: " + what);
}

} // namespace

struct MatchServer::Seat {
    std::string Name;
    std::vector<int> Deck;
    std::string Captain;
    std::string Token;
    LineSessionPtr Session; // none while away, and for the bot
    std::optional<Sim::Bot> Brain;
    MatchSeatReport Report;
    std::string Reward; // the seat's reward line, once the match is over
};

struct MatchServer::Game {
    std::string Id;
    std::uint32_t Seed = 0;
    std::unique_ptr<Sim::Match> Match;
    std::array<Seat, 2> Seats;
    std::map<int, std::vector<Sim::PlayInput>> Pending; // by the tick the plays take effect
    std::vector<Sim::TimedInput> Log;
    std::map<int, std::uint64_t> Hashes; // the server's own hash at every hundredth tick
    int Next = 0;                        // the next tick to publish
    bool Over = false;
    std::string End; // the end line, once the match is over
    bool Dropped = false;
    bool Desynced = false;
    std::chrono::steady_clock::time_point Started;
};

struct MatchServer::Client {
    LineSessionPtr Session;
    std::string Account; // from the hello line
    // Points at a game owned by games, where it stays after its end, so the pointer holds for as
    // long as the client does.
    Game* In = nullptr;
    int SeatIndex = -1;
    // From the join line, kept until the match starts.
    std::string Name;
    std::vector<int> Deck;
    std::string Captain;
};

MatchServer::MatchServer(MatchServerOptions options, LoopbackOptions loopback)
    : options(options), server(std::make_unique<LoopbackServer>(std::move(loopback))) {
    server->SetLineHandlers(LineHandlers{
        [this](const LineSessionPtr& s) { OnOpen(s); },
        [this](const LineSessionPtr& s, const std::string& line) { OnLine(s, line); },
        [this](const LineSessionPtr& s) { OnClose(s); },
    });
    server->Every(Period, [this] { return Tick(); });
}

MatchServer::~MatchServer() {
    // Stopped first: the hooks and the timer capture this, and the join in Stop makes sure none of
    // them runs while the other members are destroyed.
    server->Stop();
}

std::vector<MatchReport> MatchServer::Matches() const {
    std::lock_guard lock(mutex);
    std::vector<MatchReport> out;
    for (const auto& g : games) {
        MatchReport r;
        r.Id = g->Id;
        r.Ended = g->Match->Ended;
        r.Winner = g->Match->Winner;
        r.EndReason = static_cast<int>(g->Match->EndReason);
        r.Tick = g->Match->Tick;
        r.Hash = g->Match->Hash();
        for (int s = 0; s < 2; ++s) {
            r.Seats[s] = g->Seats[s].Report;
            r.Seats[s].Connected = g->Seats[s].Session != nullptr;
        }
        out.push_back(r);
    }
    return out;
}

int MatchServer::BadLines() const {
    std::lock_guard lock(mutex);
    return badLines;
}

int MatchServer::Refusals() const {
    std::lock_guard lock(mutex);
    return refusals;
}

void MatchServer::OnOpen(const LineSessionPtr& s) {
    std::lock_guard lock(mutex);
    auto c = std::make_unique<Client>();
    c->Session = s;
    clients[s->Id()] = std::move(c);
}

void MatchServer::OnClose(const LineSessionPtr& s) {
    std::lock_guard lock(mutex);
    auto it = clients.find(s->Id());
    if (it == clients.end()) return;
    Client& c = *it->second;
    if (waiting == s->Id()) waiting.reset();
    if (c.In != nullptr) {
        Seat& seat = c.In->Seats[c.SeatIndex];
        // After a rejoin the seat holds the new session, and the old one's close may arrive later.
        // If session 5 took over from session 3, the close of 3 finds id 5 here and leaves the
        // seat alone, without a false "peer gone".
        if (seat.Session && seat.Session->Id() == s->Id()) {
            seat.Session = nullptr;
            Seat& other = c.In->Seats[1 - c.SeatIndex];
            if (other.Session && !c.In->Over) other.Session->Send("peer gone");
        }
    }
    clients.erase(it);
}

void MatchServer::Refuse(Client& c, const std::string& line) {
    ++refusals;
    c.Session->Send(line);
}

void MatchServer::OnLine(const LineSessionPtr& s, const std::string& line) {
    std::lock_guard lock(mutex);
    auto it = clients.find(s->Id());
    if (it == clients.end()) return;
    Client& c = *it->second;
    const auto w = Wire::Split(line);
    const std::string& verb = w[0];
    // w.at() throws on a missing word; the catch counts the line as bad and the connection goes
    // on. A refusal is counted apart and gets a reply.
    try {
        if (verb == "hello") {
            c.Account = w.size() > 1 ? w[1] : "";
        } else if (verb == "join") {
            Join(c, w);
        } else if (verb == "rejoin") {
            Rejoin(c, w);
        } else if (verb == "ping") {
            const std::int64_t ms = Wire::Long(w.at(1));
            s->Send("pong " + std::to_string(ms) + " " + std::to_string(c.In ? c.In->Next : 0));
        } else if (c.In == nullptr) {
            // Playing lines before a match are ignored, as an unknown verb is.
        } else if (verb == "play") {
            Game& g = *c.In;
            const int seq = Wire::Int(w.at(1));
            if (g.Over) return Refuse(c, "denied " + std::to_string(seq) + " match_over");
            const Sim::PlayInput play(c.SeatIndex, Wire::Int(w.at(2)), Wire::Int(w.at(3)),
                                      Wire::Int(w.at(4)));
            // A play is due Delay ticks after the next one to be published: with Next 120 and
            // Delay 4 it goes into tick 124. Both seats share that tick's limit of 64, and a
            // refused play is not counted in Report.Plays.
            auto& due = g.Pending[g.Next + options.Delay];
            if (due.size() >= MaxPlaysPerTick)
                return Refuse(c, "denied " + std::to_string(seq) + " too_many_plays");
            due.push_back(play);
            ++g.Seats[c.SeatIndex].Report.Plays;
        } else if (verb == "hash") {
            Game& g = *c.In;
            const int tick = Wire::Int(w.at(1));
            auto own = g.Hashes.find(tick);
            if (own == g.Hashes.end()) return; // not a tick the server has reached
            MatchSeatReport& r = g.Seats[c.SeatIndex].Report;
            if (Wire::Hex(own->second) == w.at(2)) {
                ++r.HashesMatched;
            } else {
                ++r.HashesMismatched;
                s->Send("desync " + std::to_string(tick));
            }
        } else if (verb == "emote") {
            SendToSeats(*c.In,
                        "emote " + std::to_string(c.SeatIndex) + " " + Wire::Id(w.size() > 1 ? w[1] : ""));
        }
    } catch (const std::exception& e) {
        ++badLines;
        Note("bad line '" + line + "': " + e.what());
    }
}

void MatchServer::Join(Client& c, const std::vector<std::string>& w) {
    if (w.size() < 5) throw std::invalid_argument("a join line has five words");
    // The version comes before the deck, so an outdated client is told to update, not that its
    // deck is unusable.
    if (Wire::Int(w[4]) != Wire::RulesVersion)
        return Refuse(c, "update " + std::to_string(Wire::RulesVersion));
    if (c.In != nullptr || waiting == c.Session->Id()) return Refuse(c, "denied x already_joined");
    std::vector<int> deck = Wire::ParseDeck(w[2]);
    try {
        // A throwaway match tries the deck: the constructor's invalid_argument becomes a refusal
        // here, before the player is queued, instead of surfacing in StartGame.
        Sim::Match check(1, deck, deck);
    } catch (const std::invalid_argument&) {
        return Refuse(c, "denied x unusable_deck");
    }
    // Ended games count too, as they stay in games.
    if (games.size() >= options.MaxMatches) return Refuse(c, "denied x server_full");
    c.Name = Wire::Name(w[1]);
    c.Deck = std::move(deck);
    c.Captain = Wire::Id(w[3]);
    c.Session->Send("queued");
    if (options.BotOpponent) return StartGame(c, nullptr);
    if (waiting && clients.count(*waiting)) {
        Client& other = *clients[*waiting];
        waiting.reset();
        return StartGame(other, &c);
    }
    waiting = c.Session->Id();
}

std::string MatchServer::Looks(const Game& g) const {
    return Wire::Look(g.Seats[0].Captain, "", "", "") + " " + Wire::Look(g.Seats[1].Captain, "", "", "");
}

void MatchServer::StartGame(Client& a, Client* b) {
    auto g = std::make_unique<Game>();
    const int n = static_cast<int>(games.size()) + 1;
    g->Id = "m" + std::to_string(n);
    // Each match gets its own repeatable seed: with options.Seed 100, the third match is m3 with
    // seed 102.
    g->Seed = options.Seed + static_cast<std::uint32_t>(n - 1);
    Seat& s0 = g->Seats[0];
    s0.Name = a.Name;
    s0.Deck = a.Deck;
    s0.Captain = a.Captain;
    s0.Session = a.Session;
    Seat& s1 = g->Seats[1];
    if (b != nullptr) {
        s1.Name = b->Name;
        s1.Deck = b->Deck;
        s1.Captain = b->Captain;
        s1.Session = b->Session;
    } else {
        s1.Name = "Bot";
        s1.Deck = Sim::MatchRunner::Deck(Sim::Decks::BotDecks[1][1]);
        s1.Captain = "kitsune";
        s1.Brain.emplace(1, g->Seed);
        s1.Report.Bot = true;
    }
    for (int s = 0; s < 2; ++s) {
        g->Seats[s].Report.Name = g->Seats[s].Name;
        // Built from id, seat and seed, so the same options give the same tokens in each run. In
        // match m1 with seed 1, 2654435761 ^ 7 gives m1-0-2654435766 and ^ 8 gives
        // m1-1-2654435769.
        g->Seats[s].Token =
            g->Id + "-" + std::to_string(s) + "-" + std::to_string((g->Seed * 2654435761u) ^ (s + 7));
        tokens[g->Seats[s].Token] = {g.get(), s};
    }
    g->Match = std::make_unique<Sim::Match>(g->Seed, s0.Deck, s1.Deck);
    g->Started = std::chrono::steady_clock::now();
    a.In = g.get();
    a.SeatIndex = 0;
    if (b != nullptr) {
        b->In = g.get();
        b->SeatIndex = 1;
    }
    for (int s = 0; s < 2; ++s) {
        Seat& seat = g->Seats[s];
        if (!seat.Session) continue;
        seat.Session->Send(Wire::Start("start", g->Id, g->Seed, s, options.Delay, seat.Token, s0.Deck,
                                       s1.Deck, s0.Name, s1.Name) +
                           " " + Looks(*g));
    }
    games.push_back(std::move(g));
}

void MatchServer::Rejoin(Client& c, const std::vector<std::string>& w) {
    auto it = w.size() > 1 ? tokens.find(w[1]) : tokens.end();
    if (it == tokens.end() || options.Faults.RefuseRejoin) return Refuse(c, "denied x unknown_match");
    if (c.In != nullptr || waiting == c.Session->Id()) return Refuse(c, "denied x already_joined");
    auto [g, s] = it->second;
    Seat& seat = g->Seats[s];
    if (seat.Session) seat.Session->Drop(); // the old connection is not noticed as lost yet
    seat.Session = c.Session;
    c.In = g;
    c.SeatIndex = s;
    ++seat.Report.Rejoins;
    // The log and Next together are enough to rebuild the match up to now, and the live tick lines
    // go on from Next. The seat already holds the new session and no tick can be published in
    // between, so none is left out or sent twice.
    c.Session->Send(Wire::Start("resume", g->Id, g->Seed, s, options.Delay, seat.Token, g->Seats[0].Deck,
                                g->Seats[1].Deck, g->Seats[0].Name, g->Seats[1].Name) +
                    " " + std::to_string(g->Next) + " " + Wire::Log(g->Log) + " " + Looks(*g));
    // A seat back after the end learns it as a seat there at the end did, right after the ticks.
    if (g->Over) {
        c.Session->Send(g->End);
        c.Session->Send(seat.Reward);
    }
    Seat& other = g->Seats[1 - s];
    if (other.Session && !g->Over) other.Session->Send("peer back");
}

void MatchServer::SendToSeats(Game& g, const std::string& line) {
    for (Seat& seat : g.Seats)
        if (seat.Session) seat.Session->Send(line);
}

// The order matters: a bot's play must be in Pending before the tick's inputs are taken, since
// with Delay 0 it is due in this very tick. The server steps its own match with exactly the inputs
// it sent, which is what makes its hashes comparable with the clients'.
void MatchServer::Publish(Game& g) {
    const int t = g.Next;
    const MatchFaults& f = options.Faults;
    if (t == f.DropAtTick && !g.Dropped) {
        g.Dropped = true;
        if (auto& victim = g.Seats[f.DropSeat].Session) {
            Note("dropping seat " + std::to_string(f.DropSeat) + " of " + g.Id + " at tick " +
                 std::to_string(t));
            // The cut is posted ahead of this tick's line, so the victim does not get tick t.
            victim->Drop();
        }
    }
    if (t == f.DesyncAtTick && !g.Desynced) {
        g.Desynced = true;
        if (auto& victim = g.Seats[f.DesyncSeat].Session) victim->Send("desync");
    }
    for (int s = 0; s < 2; ++s) {
        Seat& seat = g.Seats[s];
        // With ThinkEvery 20, a bot in seat 1 thinks at ticks 15, 35 and so on, as (15 + 5) % 20
        // is 0.
        if (!seat.Brain || (t + s * 5) % seat.Brain->Settings().ThinkEvery != 0) continue;
        if (auto play = seat.Brain->Decide(*g.Match)) {
            g.Pending[t + options.Delay].push_back(*play);
            ++seat.Report.Plays;
        }
    }
    std::vector<Sim::PlayInput> inputs;
    if (auto due = g.Pending.find(t); due != g.Pending.end()) {
        inputs = std::move(due->second);
        g.Pending.erase(due);
    }
    SendToSeats(g, Wire::Tick(t, inputs));
    // Ticks without plays leave nothing in the log, which is why a resume line needs Next as well.
    for (const auto& p : inputs) g.Log.emplace_back(t, p);
    g.Match->Step(inputs);
    ++g.Next;
    // Taken after Step and keyed by the match's own Tick, the number that a client's hash line is
    // looked up by.
    if (g.Match->Tick % 100 == 0) g.Hashes[g.Match->Tick] = g.Match->Hash();
    if (!g.Match->Ended) return;
    g.Over = true;
    g.End =
        "end " + std::to_string(g.Match->Winner) + " " + std::to_string(static_cast<int>(g.Match->EndReason));
    SendToSeats(g, g.End);
    for (int s = 0; s < 2; ++s) {
        Seat& seat = g.Seats[s];
        // A Winner that is neither seat gives both the second line. The line is kept for a seat
        // that is away now and rejoins later.
        seat.Reward = g.Match->Winner == s ? "reward 30 120 taiko 1030 0 3 3 50" : "reward -20 40 - 980";
        if (seat.Session) seat.Session->Send(seat.Reward);
    }
}

bool MatchServer::Tick() {
    std::lock_guard lock(mutex);
    const auto now = std::chrono::steady_clock::now();
    for (auto& g : games) {
        if (g->Over) continue;
        const double elapsed = std::chrono::duration<double>(now - g->Started).count();
        // Counted from the start of the match and not from the calls, so a late timer loses no
        // ticks. At 20 ticks per second and Speed 10, half a second gives due 100, and ticks
        // through 100 are published; tick 0 is due at once.
        const auto due = static_cast<long long>(elapsed * Sim::Match::TicksPerSecond * options.Speed);
        for (int n = 0; n < TicksPerCall && g->Next <= due && !g->Over; ++n) Publish(*g);
    }
    // Ticker re-arms only on true, so the timer goes on even with no game running and a later
    // match finds it there.
    return true;
}

} // namespace Quildor::Testing
