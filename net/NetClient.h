#pragma once
#include <atomic>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/core/BlockingQueue.h"
#include "engine/core/NamedThread.h"
#include "engine/net/WebSocket.h"

namespace Quildor::Arena {

struct NetClientOptions {
    // A PEM file of certificate authorities trusted for "wss" besides the system's store; empty
    // for the store alone (which also honours SSL_CERT_FILE and SSL_CERT_DIR).
    std::string CaFile;
};

// The battle connection: one WebSocket to the match server, one text message per line. It runs
// on two threads of its own, a receiving one that connects and fills the inbound queue and
// "net-send" that drains the outbound queue, so that the main thread never waits for the network.
// Made anew for every connection attempt; there is no way back once it has ended.
class NetClient {
public:
    static constexpr std::size_t ReceiveBufferBytes = 65536;

    // Starts connecting to a "ws" or "wss" address and returns at once.
    explicit NetClient(std::string url, NetClientOptions options = {});
    // Disposes and then waits for both threads, which end promptly once the socket is aborted.
    ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    // The connection is established and receiving.
    bool Open() const { return open.load(std::memory_order_acquire); }
    // The receiving side has ended, for whatever reason; never cleared.
    bool Closed() const { return closed.load(std::memory_order_acquire); }
    // The failure that ended the connection; none while it runs and after a close by the server.
    std::optional<std::string> Error() const;

    // Queues one line for sending; once the connection has ended the line is dropped silently.
    void Send(std::string line);
    // Takes the oldest received line without waiting; false when there is none.
    bool TryReceive(std::string& line);
    // Tears the connection down; it then ends with an error, as a lost connection would.
    void Abort();
    // Stops everything; safe in any state and more than once. The socket itself is released by
    // the destructor, after the threads that use it have ended.
    void Dispose();

private:
    void ReceiveTask(std::string url);
    void SendLoop(std::stop_token stop);

    Engine::WebSocket ws;
    std::stop_source cts;
    Engine::BlockingQueue<std::string> inbox;
    Engine::BlockingQueue<std::string> outbox;
    std::atomic<bool> open{false};
    std::atomic<bool> closed{false};
    std::optional<std::string> error; // written only before closed is raised
    Engine::NamedThread sender;       // started by the receiving thread once connected
    Engine::NamedThread receiver;
};

} // namespace Quildor::Arena
