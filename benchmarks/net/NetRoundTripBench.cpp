// Round-trip time of one line through NetClient and the loopback server's echo: the time from
// Send on the calling thread until TryReceive returns the answer.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "net/NetClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCertificate.h"

namespace {

using Quildor::Arena::NetClient;
using Quildor::Arena::NetClientOptions;
using namespace Quildor::Testing;

// Call it before a client connects, so that the first line sent already finds its echo.
void Echo(LoopbackServer& server) {
    server.SetLineHandlers(LineHandlers{
        nullptr, [](const LineSessionPtr& s, const std::string& line) { s->Send(line); }, nullptr});
}

// Polls once a millisecond for at most ten seconds and gives up early if the connection closes.
// The last Open() decides the result, so a timeout or a close gives false.
bool WaitOpen(NetClient& client) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!client.Open() && !client.Closed() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return client.Open();
}

// Keeps one line in flight: the next Send waits until the previous answer has arrived.
void RoundTrips(benchmark::State& state, NetClient& client) {
    std::string line;
    std::string ping = "ping " + std::string(static_cast<std::size_t>(state.range(0)), '7');
    for (auto _ : state) {
        client.Send(ping);
        // Spins without sleeping, since a sleep would be counted in the measured time.
        while (!client.TryReceive(line)) {
            // Without this check a dropped connection would leave the loop waiting forever.
            if (client.Closed()) {
                state.SkipWithError("connection closed");
                return;
            }
        }
        benchmark::DoNotOptimize(line);
    }
    // Counts the payload in both directions without the "ping " prefix: an argument of 16 gives 32
    // bytes per iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) * 2);
}

void BM_LineRoundTrip(benchmark::State& state) {
    LoopbackServer server;
    Echo(server);
    NetClient client(server.PlayUrl());
    if (!WaitOpen(client)) return state.SkipWithError("could not connect");
    RoundTrips(state, client);
}
// Wall-clock time is used because the wait includes work done outside the calling thread.
BENCHMARK(BM_LineRoundTrip)->Arg(16)->Arg(1024)->Arg(65536)->UseRealTime();

void BM_SecureLineRoundTrip(benchmark::State& state) {
    auto certificate = TestCertificate::Make();
    // Declared before the client, so it is destroyed after it.
    TempFolder folder;
    auto ca = folder.Write("ca.pem", certificate.CaPem).string();
    LoopbackServer server(LoopbackOptions{certificate.ServerCertificatePem, certificate.ServerKeyPem});
    Echo(server);
    NetClient client(server.PlayUrl(), NetClientOptions{ca});
    if (!WaitOpen(client)) return state.SkipWithError("could not connect");
    RoundTrips(state, client);
}
BENCHMARK(BM_SecureLineRoundTrip)->Arg(16)->Arg(1024)->UseRealTime();

} // namespace
