// Feeds arbitrary server lines (one per input line) to a lockstep client and steps it as the game
// would. Anything but a clean std::invalid_argument from a bad line, or a broken invariant, is a
// crash. Inputs whose first byte is odd start from a valid start line, so that ticks and stepping
// are reached without the fuzzer having to find a whole start line first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "net/LockstepClient.h"

namespace {

using Quildor::Sim::Net::LockstepClient;

constexpr std::string_view StartLine =
    "start m1 12345 0 3 tok 0,1,3,4,17,6,20,2 5,3,2,11,9,18,20,21 Aiko Ren oni,-,hall,lamp a,b,c,d";

void Check(bool ok) {
    if (!ok) std::abort();
}

void Feed(LockstepClient& client, std::string_view line) {
    try {
        client.Handle(line);
    } catch (const std::invalid_argument&) {
        // A malformed line is reported and skipped; the client must stay usable.
    }
    // At most a few steps per line, as a frame would take.
    for (int i = 0; i < 8 && client.CanStep(); ++i) {
        const int before = client.Match()->Tick;
        client.Step();
        Check(client.Match()->Tick == before + 1 || client.Match()->Ended);
        if (const auto hash = client.HashLine()) Check(client.Match()->Tick % 100 == 0 && hash->size() > 22);
    }
    // Stepping only through published ticks never runs ahead of the server; only a resume from
    // before tick 0 leaves the count below zero, and then the match has not stepped.
    Check(client.Behind() >= 0 || client.Match()->Tick == 0);
    Check(client.You() >= -1 && client.You() <= 1);
    for (const auto& play : client.Upcoming()) Check(play == play);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    LockstepClient client;
    if (!text.empty() && (static_cast<unsigned char>(text[0]) & 1)) {
        Feed(client, StartLine);
        text.remove_prefix(1);
    }
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        Feed(client, text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return 0;
}
