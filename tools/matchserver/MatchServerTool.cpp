// matchserver [options]: the test kit's match server and meta-game service on one free port of
// 127.0.0.1, for running the game against by hand or from a test. Prints its battle address
// first, then one line per ended match; stops on SIGTERM or SIGINT, or at the end of its lifetime.
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "net/Wire.h"
#include "tests/support/MatchServer.h"
#include "tests/support/MetaService.h"

namespace {

using Quildor::Testing::MatchReport;
using Quildor::Testing::MatchServerOptions;

// Options are parsed into settings, which configure a loopback match server that also answers HTTP
// through the meta service's handler. The main thread then only polls: about every 20 ms it prints
// matches that have newly ended, then checks this flag and the deadline. The signal handler and
// that loop share nothing but the flag. Bad options exit with 2 before any server starts; both
// ways of stopping exit with 0.
std::atomic<bool> stopAsked{false};

extern "C" void OnStop(int) {
    // Only the flag is set here, because printing or tearing down the server is not allowed inside
    // a signal handler. The main loop acts on it on its next pass.
    stopAsked.store(true);
}

constexpr const char* Usage =
    "usage: matchserver [--speed S] [--seed N] [--bot] [--drop-at TICK] [--drop-seat 0|1]\n"
    "                   [--desync-at TICK] [--desync-seat 0|1] [--refuse-rejoin] [--lifetime SECONDS]\n"
    "  --speed S          publish ticks at 20 x S a second (default 1)\n"
    "  --seed N           the seed of every match (default 20240601)\n"
    "  --bot              a lone join plays at once against a bot\n"
    "  --drop-at TICK     cut one seat's connection once per match just before that tick\n"
    "  --desync-at TICK   tell one seat \"desync\" once per match just before that tick\n"
    "  --refuse-rejoin    answer every rejoin as if the match were gone\n"
    "  --lifetime SECONDS stop by itself after this long (default 600)\n";

// Parses the whole text or nothing: "12x" stops before the end and is refused, as are an empty
// text and a value out of range. For an unsigned T a minus sign is refused too, so "-1" never
// wraps round to a large seed.
template <typename T>
std::optional<T> Number(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct Settings {
    MatchServerOptions Server;
    double Lifetime = 600;
};

// The options, or nothing (with the reason on standard error) when one is unknown or bad.
std::optional<Settings> Parse(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // Advances the loop's own index, so the value is not read again as an option. Call it at
        // most once per option; it yields nothing when the option is the last argument.
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        // Returning nullopt lets each failing branch report and leave Parse in one statement. The
        // explicit lengths are there because a string_view need not end in a null.
        const auto bad = [&](std::string_view why) {
            std::fprintf(stderr, "matchserver: %.*s: %.*s\n%s", static_cast<int>(name.size()), name.data(),
                         static_cast<int>(why.size()), why.data(), Usage);
            return std::nullopt;
        };
        if (name == "--bot") {
            s.Server.BotOpponent = true;
        } else if (name == "--refuse-rejoin") {
            s.Server.Faults.RefuseRejoin = true;
        } else if (name == "--speed" || name == "--lifetime") {
            const auto v = value();
            const auto d = v ? Number<double>(*v) : std::nullopt;
            // Written as !(d > 0) so that "nan", which from_chars accepts, fails as well. The
            // upper bound refuses "inf" and keeps the later conversion to milliseconds in range:
            // 1e6 seconds is 1e9 ms.
            if (!d || !(*d > 0) || *d > 1e6) return bad("needs a number above 0");
            (name == "--speed" ? s.Server.Speed : s.Lifetime) = *d;
        } else if (name == "--seed") {
            const auto v = value();
            const auto n = v ? Number<std::uint32_t>(*v) : std::nullopt;
            if (!n) return bad("needs a whole number from 0 to 4294967295");
            s.Server.Seed = *n;
        } else if (name == "--drop-at" || name == "--desync-at") {
            const auto v = value();
            const auto n = v ? Number<int>(*v) : std::nullopt;
            if (!n || *n < 0) return bad("needs a tick of 0 or more");
            (name == "--drop-at" ? s.Server.Faults.DropAtTick : s.Server.Faults.DesyncAtTick) = *n;
        } else if (name == "--drop-seat" || name == "--desync-seat") {
            const auto v = value();
            const auto n = v ? Number<int>(*v) : std::nullopt;
            if (!n || (*n != 0 && *n != 1)) return bad("needs seat 0 or 1");
            (name == "--drop-seat" ? s.Server.Faults.DropSeat : s.Server.Faults.DesyncSeat) = *n;
        } else {
            return bad("unknown option");
        }
    }
    return s;
}

std::string ReportLine(const MatchReport& m) {
    std::string line = "matchserver: match " + m.Id + " ended at tick " + std::to_string(m.Tick) + ", hash " +
                       Quildor::Sim::Net::Wire::Hex(m.Hash) + ", winner " + std::to_string(m.Winner);
    for (std::size_t seat = 0; seat < m.Seats.size(); ++seat) {
        const auto& s = m.Seats[seat];
        line += ", seat " + std::to_string(seat) + " " + (s.Bot ? std::string("(bot)") : s.Name) +
                " rejoins " + std::to_string(s.Rejoins) + " mismatched hashes " +
                std::to_string(s.HashesMismatched);
    }
    return line;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Settings> settings = Parse(argc, argv);
    if (!settings) return 2;

    // Installed before the server exists, so a signal during start-up is remembered and ends the
    // loop on its first pass.
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    // Kept in floating point so fractions survive: 0.5 runs for half a second. The default 600
    // gives the server 605000 ms.
    const auto lifetime = std::chrono::duration<double>(settings->Lifetime);
    Quildor::Testing::LoopbackOptions loopback;
    // The server's own bound lies past the program's, so the program always ends first.
    loopback.Lifetime =
        std::chrono::duration_cast<std::chrono::milliseconds>(lifetime) + std::chrono::seconds(5);
    Quildor::Testing::MatchServer server(settings->Server, loopback);
    Quildor::Testing::MetaService meta;
    // Set before the address is printed, so whoever reads that line finds the meta service already
    // answering.
    server.Server().SetHttpHandler(meta.Handler());
    std::printf("%s\n", server.PlayUrl().c_str());
    // Output to a pipe is block buffered; without the flush a waiting test would not see the
    // address.
    std::fflush(stdout);

    // A steady clock keeps the deadline unaffected by changes to the system time.
    const auto until = std::chrono::steady_clock::now() + lifetime;
    // Ids already printed, since an ended match can appear in the list on later passes too.
    std::set<std::string> reported;
    for (;;) {
        for (const MatchReport& m : server.Matches()) {
            if (!m.Ended || reported.contains(m.Id)) continue;
            reported.insert(m.Id);
            std::printf("%s\n", ReportLine(m).c_str());
            std::fflush(stdout);
        }
        // Checked after the scan, so matches that ended before it are still reported. A signal
        // takes precedence over the deadline, and then no lifetime line is printed.
        if (stopAsked.load()) break;
        if (std::chrono::steady_clock::now() >= until) {
            std::printf("matchserver: lifetime over\n");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fflush(stdout);
    return 0;
}
