#pragma once
// Reaches the director's online state for tests that feed the server's lines straight into its
// lockstep client, without a connection: what the pump does with a line it received.
#include <memory>
#include <string>

#include "director/ArenaGame.h"
#include "net/LockstepClient.h"

namespace Quildor::Testing {

struct ArenaGameTestAccess {
    // Online play with a lockstep client of its own and no connection.
    static void OnlineWithoutConnection(Arena::ArenaGame& game) {
        game.link.lockstep = std::make_unique<Sim::Net::LockstepClient>();
        game.modes.online = true;
    }
    // One server line: read by the lockstep client, then the director's reaction to its verb.
    static std::string Line(Arena::ArenaGame& game, const std::string& line) {
        const std::string verb = game.link.lockstep->Handle(line);
        game.React(verb);
        return verb;
    }
    static const Sim::Net::LockstepClient& Lockstep(const Arena::ArenaGame& game) {
        return *game.link.lockstep;
    }
};

} // namespace Quildor::Testing
