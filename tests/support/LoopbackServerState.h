#pragma once
// The loopback fixture's state, shared by its units (LoopbackServer.cpp: start, accept, stop and
// the public calls; LoopbackHttpConnection.cpp: HTTP requests; LoopbackWsConnection.cpp: line
// sessions). Beast and Asio stay behind LoopbackServer.h.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "engine/net/ErasedStream.h"
#include "tests/support/LoopbackServer.h"

namespace Quildor::Testing {

// What the server keeps of every connection, so that it can cut them all and wake stalled ones.
class Connection {
public:
    virtual ~Connection() = default;
    virtual void Cut() = 0;
    virtual void Resume() = 0;
};

struct ServerState {
    LoopbackOptions Options;
    boost::asio::io_context Io;
    std::optional<boost::asio::ssl::context> Tls;
    boost::asio::ip::tcp::acceptor Acceptor{Io};
    boost::asio::steady_timer Lifetime{Io};
    uint16_t BoundPort = 0;
    std::thread Thread;
    std::thread::id ThreadId;

    mutable std::mutex HandlersMutex;
    std::shared_ptr<const HttpHandler> Http;
    std::shared_ptr<const LineHandlers> Lines;

    std::atomic<bool> Stalled{false};
    std::atomic<bool> Stopped{false};
    std::atomic<std::size_t> Sessions{0};
    // Owned by the server's thread.
    std::set<std::shared_ptr<Connection>> Live;
    std::vector<std::weak_ptr<boost::asio::steady_timer>> Timers;
    uint64_t NextSessionId = 1;

    explicit ServerState(LoopbackOptions options);
    ~ServerState() { Stop(); }

    std::shared_ptr<const HttpHandler> HttpNow() const {
        std::lock_guard lock(HandlersMutex);
        return Http;
    }
    std::shared_ptr<const LineHandlers> LinesNow() const {
        std::lock_guard lock(HandlersMutex);
        return Lines;
    }

    void Accept();
    void StopHere();
    void Stop();
    void Add(const std::shared_ptr<Connection>& c) { Live.insert(c); }
    void Remove(const std::shared_ptr<Connection>& c) { Live.erase(c); }
};

// Logs one line of the fixture's own.
void LoopbackNote(const std::string& what);

// Both run on the server's thread and register the connection with the server.
// An accepted connection: the TLS handshake when secure, then HTTP requests.
void StartHttpConnection(ServerState& server, Engine::ErasedStream stream);
// A connection whose request asked for a WebSocket at "/play": a line session from now on.
void StartWsConnection(ServerState& server, Engine::ErasedStream stream,
                       boost::beast::http::request<boost::beast::http::string_body> request);

} // namespace Quildor::Testing
