#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/LockstepClientUpcoming.h"
#include "sim/EndReason.h"
#include "sim/Match.h"
#include "sim/PlayInput.h"
#include "sim/SimEvent.h"

namespace Quildor::Sim::Net {

// The client side of one stretch of online play. Reads the server's lines one at a time, keeps what
// they say, owns the local match built from the start or resume line, buffers the plays the server
// publishes per tick and steps the match only through published ticks. No I/O, no clock: the caller
// feeds lines, decides when to step and sends the lines this produces.
class LockstepClient {
public:
    LockstepClient() = default;

    // Reads one server line and returns its verb (the first word; empty for an empty line), known or
    // not. A malformed line throws std::invalid_argument; what was read before the bad word stays.
    std::string Handle(std::string_view line);

    // Appends one play to the buffer of a tick.
    void Add(int tick, const PlayInput& p);

    // Steps the match one tick with the plays buffered for its current tick, drops that buffer, and
    // returns the step's events. Check CanStep first; without a match this does nothing.
    const std::vector<SimEvent>& Step();

    // "hash <tick> <hex>" at every positive multiple of 100 ticks, else none.
    std::optional<std::string> HashLine() const;

    // Every buffered play, tick by tick, in arrival order within a tick; evaluated lazily.
    LockstepClientUpcoming Upcoming() const { return LockstepClientUpcoming(pending); }

    // The local match, shared so that a holder keeps a match the next start or resume replaces.
    const std::shared_ptr<Sim::Match>& Match() const { return match; }
    const std::optional<std::string>& MatchId() const { return matchId; }
    const std::optional<std::string>& Token() const { return token; }
    std::uint32_t Seed() const { return seed; }
    int You() const { return you; }
    int Delay() const { return delay; }
    int Latest() const { return latest; }
    int Winner() const { return winner; }
    EndReason Reason() const { return reason; }
    bool OpponentAway() const { return opponentAway; }
    int Desyncs() const { return desyncs; }
    const std::optional<std::string>& LastDenied() const { return lastDenied; }
    int UpdateRules() const { return updateRules; }
    int ServerTickAtPong() const { return serverTickAtPong; }
    std::int64_t PongMs() const { return pongMs; }
    bool HasLooks() const { return hasLooks; }

    // A match exists, has not ended, and its next tick has been published.
    bool CanStep() const { return match && !match->Ended && latest >= match->Tick; }
    // Published ticks not yet stepped; 0 without a match.
    int Behind() const {
        if (!match) return 0;
        const std::int64_t behind = std::int64_t{latest} - match->Tick + 1;
        return behind > INT_MAX ? INT_MAX : static_cast<int>(behind);
    }

    std::array<std::string, 2> Names;
    std::array<std::vector<int>, 2> Decks;
    int RewardTrophies = 0;
    int RewardTrophiesNow = 0;
    std::int64_t RewardCoins = 0;
    std::string RewardChest;
    bool RewardCapped = false;
    bool HasReward = false;
    int RewardStamps = -1;
    int RewardStampsTotal = 0;
    int RewardFirstWin = 0;
    int RewardRally = 0;
    int RewardRallyGems = 0;
    int RewardWelcome = 0;
    std::vector<std::string> RewardNewCards;
    bool RewardWelcomeChest = false;
    std::array<std::array<std::string, 4>, 2> Looks;
    int EmoteSeat = -1;
    std::string Emote;

private:
    using Words = std::vector<std::string>;

    void HandleStart(const Words& w, bool resume);
    void HandleTick(const Words& w);
    void HandleReward(const Words& w);
    void HandleDenied(const Words& w);

    std::shared_ptr<Sim::Match> match;
    std::optional<std::string> matchId;
    std::optional<std::string> token;
    std::uint32_t seed = 0;
    int you = -1;
    int delay = 0;
    int latest = -1;
    int winner = -2;
    EndReason reason = EndReason::CaptainDestroyed;
    bool opponentAway = false;
    int desyncs = 0;
    std::optional<std::string> lastDenied;
    int updateRules = -1;
    int serverTickAtPong = 0;
    std::int64_t pongMs = -1;
    bool hasLooks = false;
    // Plays the server published, by the tick they take effect; an entry only for ticks with plays.
    LockstepClientUpcoming::Buffer pending;
};

} // namespace Quildor::Sim::Net
