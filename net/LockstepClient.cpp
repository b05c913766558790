#include "net/LockstepClient.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <utility>

#include "net/Wire.h"

namespace Quildor::Sim::Net {

namespace {

using Words = std::vector<std::string>;

// Word i of a line whose verb needs it.
const std::string& Required(const Words& w, std::size_t i) {
    if (i >= w.size())
        throw std::invalid_argument("\"" + w[0].substr(0, 16) + "\" line has no word " + std::to_string(i));
    return w[i];
}

int IntAt(const Words& w, std::size_t i) {
    return Wire::Int(Required(w, i));
}

} // namespace

std::string LockstepClient::Handle(std::string_view line) {
    const Words w = Wire::Split(line);
    const std::string& verb = w[0];
    if (verb == "start" || verb == "resume") {
        HandleStart(w, verb == "resume");
    } else if (verb == "tick") {
        HandleTick(w);
    } else if (verb == "end") {
        winner = IntAt(w, 1);
        // Any number is carried; nothing acts on it, the local match ends by itself.
        reason = static_cast<EndReason>(IntAt(w, 2));
    } else if (verb == "pong") {
        pongMs = Wire::Long(Required(w, 1));
        serverTickAtPong = IntAt(w, 2);
    } else if (verb == "desync") {
        ++desyncs;
    } else if (verb == "peer") {
        opponentAway = w.size() > 1 && w[1] == "gone";
    } else if (verb == "denied") {
        HandleDenied(w);
    } else if (verb == "emote") {
        if (w.size() >= 3) {
            const int seat = Wire::Int(w[1]);
            EmoteSeat = seat;
            Emote = Wire::Id(w[2]);
        }
    } else if (verb == "update") {
        updateRules = w.size() > 1 ? Wire::Int(w[1]) : 0;
    } else if (verb == "reward") {
        HandleReward(w);
    }
    return verb;
}

void LockstepClient::HandleStart(const Words& w, bool resume) {
    // The whole line is read before anything is kept: a line refused part-way leaves the client
    // describing the match it had, never one that was not built.
    std::string newId = Required(w, 1);
    const std::uint32_t newSeed = Wire::UInt(Required(w, 2));
    // Every reader of the seat looks the other seat up by 1 - You.
    const int seat = IntAt(w, 3);
    if (seat != 0 && seat != 1)
        throw std::invalid_argument("seat " + std::to_string(seat) + " is not 0 or 1");
    const int newDelay = IntAt(w, 4);
    std::string newToken = Required(w, 5);
    std::array<std::vector<int>, 2> newDecks{Wire::ParseDeck(Required(w, 6)),
                                             Wire::ParseDeck(Required(w, 7))};
    std::array<std::string, 2> newNames{Required(w, 8), Required(w, 9)};
    const std::size_t looksAt = resume ? 12 : 10;
    const bool newHasLooks = w.size() >= looksAt + 2;
    std::array<std::array<std::string, 4>, 2> newLooks;
    for (std::size_t s = 0; s < 2; ++s)
        newLooks[s] = Wire::ParseLook(newHasLooks ? w[looksAt + s] : std::string());
    int serverTick = 0;
    std::vector<TimedInput> log;
    if (resume) {
        serverTick = IntAt(w, 10);
        // The last published tick is the one before the server's, and the lowest number has none:
        // it would wrap round to the highest and replay the whole match.
        if (serverTick == std::numeric_limits<int>::min())
            throw std::invalid_argument("server tick " + std::to_string(serverTick) + " is out of range");
        log = Wire::ParseLog(Required(w, 11));
    }
    // Construction refuses an unusable deck, still before anything is kept.
    auto newMatch = std::make_shared<Sim::Match>(newSeed, newDecks[0], newDecks[1]);

    matchId = std::move(newId);
    seed = newSeed;
    you = seat;
    delay = newDelay;
    token = std::move(newToken);
    Decks = std::move(newDecks);
    Names = std::move(newNames);
    hasLooks = newHasLooks;
    Looks = std::move(newLooks);
    match = std::move(newMatch);

    pending.clear();
    opponentAway = false;
    HasReward = false;
    RewardStamps = -1;
    latest = -1;
    winner = -2;
    RewardWelcome = 0;
    RewardNewCards.clear();
    RewardWelcomeChest = false;
    EmoteSeat = -1;

    if (!resume) return;
    for (const TimedInput& entry : log) Add(entry.Tick, entry.Input);
    latest = serverTick - 1;
    // Replay silently up to the tick before the server's: the presentation and the hash check only
    // see live steps.
    while (!match->Ended && latest >= match->Tick) Step();
}

void LockstepClient::HandleTick(const Words& w) {
    const int tick = IntAt(w, 1);
    for (const PlayInput& p : Wire::ParseInputs(w.size() >= 3 ? std::string_view(w[2]) : "-")) Add(tick, p);
    if (tick > latest) latest = tick;
}

void LockstepClient::HandleDenied(const Words& w) {
    if (w.size() < 3) {
        lastDenied = "denied";
        return;
    }
    std::string reasonText;
    for (std::size_t i = 2; i < w.size(); ++i) {
        if (i > 2) reasonText += ' ';
        reasonText += w[i];
    }
    for (char& c : reasonText)
        if (c == '_') c = ' ';
    lastDenied = std::move(reasonText);
}

void LockstepClient::HandleReward(const Words& w) {
    HasReward = true;
    RewardTrophies = IntAt(w, 1);
    RewardCoins = Wire::Long(Required(w, 2));
    RewardChest = Required(w, 3) == "-" ? std::string() : w[3];
    RewardTrophiesNow = IntAt(w, 4);

    // Each optional word counts only when present; absent ones take their "not reported" values,
    // so the fields always describe this line alone.
    auto has = [&](std::size_t n) { return w.size() > n; };
    auto intOr = [&](std::size_t n, int absent) { return has(n) ? Wire::Int(w[n]) : absent; };
    RewardCapped = has(5) && w[5] == "1";
    RewardStamps = intOr(6, -1);
    RewardStampsTotal = intOr(7, 0);
    RewardFirstWin = intOr(8, 0);
    RewardRally = intOr(9, 0);
    RewardRallyGems = intOr(10, 0);
    RewardWelcome = intOr(11, 0);
    RewardNewCards.clear();
    if (has(12) && w[12] != "-") {
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = w[12].find(',', from);
            RewardNewCards.push_back(
                w[12].substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos) break;
            from = at + 1;
        }
    }
    RewardWelcomeChest = has(13) && w[13] == "1";
}

void LockstepClient::Add(int tick, const PlayInput& p) {
    auto [it, created] = pending.try_emplace(tick);
    if (created) it->second.reserve(2);
    it->second.push_back(p);
}

const std::vector<SimEvent>& LockstepClient::Step() {
    static const std::vector<SimEvent> none;
    if (!match) return none;
    std::vector<PlayInput> plays;
    if (const auto it = pending.find(match->Tick); it != pending.end()) {
        plays = std::move(it->second);
        pending.erase(it);
    }
    return match->Step(plays);
}

std::optional<std::string> LockstepClient::HashLine() const {
    if (!match || match->Tick == 0 || match->Tick % 100 != 0) return std::nullopt;
    return "hash " + std::to_string(match->Tick) + " " + Wire::Hex(match->Hash());
}

} // namespace Quildor::Sim::Net
