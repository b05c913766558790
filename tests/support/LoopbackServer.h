#pragma once
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quildor::Testing {

struct HttpRequest {
    std::string Method;
    std::string Target; // "/path?query" as received
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;

    // The first header of that name, compared without regard to case as HTTP does.
    std::optional<std::string> Header(std::string_view name) const {
        for (const auto& [key, value] : Headers) {
            if (key.size() == name.size() &&
                std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                }))
                return value;
        }
        return std::nullopt;
    }
};

struct HttpReply {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    int DelayMs = 0; // wait before replying, without blocking others
    // When set, the body goes out chunked with no length announced, Body repeated (or "x" when
    // empty) until this many bytes were sent or the client left: a server that streams without
    // end, for as long as the client cares to read. DelayMs does not apply.
    std::size_t StreamBytes = 0;
};

using HttpHandler = std::function<HttpReply(const HttpRequest&)>;

// The server's end of one WebSocket connection at "/play". Every member may be called from any
// thread; what it does happens on the server's thread.
class LineSession {
public:
    virtual ~LineSession() = default;
    virtual uint64_t Id() const = 0;
    // Queues one line as one text message.
    virtual void Send(std::string line) = 0;
    // Queues one text message written as several frames, one per part (parts may split a UTF-8
    // character: only the whole message must be valid).
    virtual void SendFragments(std::vector<std::string> parts) = 0;
    // Sends a close frame after the lines already queued.
    virtual void Close() = 0;
    // Cuts the TCP connection at once, without a close frame.
    virtual void Drop() = 0;
    // The connection is still up.
    virtual bool Connected() const = 0;
};

using LineSessionPtr = std::shared_ptr<LineSession>;

// Hooks of the WebSocket side; each runs on the server's thread.
struct LineHandlers {
    std::function<void(const LineSessionPtr&)> OnOpen;
    std::function<void(const LineSessionPtr&, const std::string& line)> OnLine;
    std::function<void(const LineSessionPtr&)> OnClose; // once per opened session
};

struct LoopbackOptions {
    // PEM texts of the server's certificate (with any chain) and private key: both set means every
    // connection speaks TLS (https and wss).
    std::string CertificatePem;
    std::string PrivateKeyPem;
    // The server stops by itself after this long, whatever the test does.
    std::chrono::milliseconds Lifetime = std::chrono::seconds(120);
    std::size_t MaxConnections = 64;
    std::size_t MaxMessageBytes = 4 << 20;  // one WebSocket message or one HTTP body
    std::size_t MaxQueuedMessages = 100000; // per session; a session past it is dropped
};

// A test fixture, not a product: an HTTP and WebSocket server on 127.0.0.1 at a port chosen at
// start, with one thread of its own. Requests to "/play" that ask for a WebSocket upgrade become
// line sessions; every other request goes to the HTTP handler.
class LoopbackServer {
public:
    LoopbackServer(); // starts listening on 127.0.0.1:<free port>
    explicit LoopbackServer(LoopbackOptions options);
    ~LoopbackServer(); // stops and joins everything
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t Port() const;
    bool Secure() const;
    // "ws://127.0.0.1:<port>/play" or its "wss" form.
    std::string PlayUrl() const;

    void SetHttpHandler(HttpHandler); // any non-upgrade request; default replies 404
    void SetLineHandlers(LineHandlers);

    // While stalled the server reads nothing more from any connection and accepts new TCP
    // connections without reading them, as a server that hangs would.
    void SetStalled(bool stalled);

    // Runs a function on the server's thread (after what is already queued there).
    void Post(std::function<void()> f);
    // Calls f on the server's thread every period until it returns false or the server stops.
    void Every(std::chrono::milliseconds period, std::function<bool()> f);

    // Line sessions that are connected now.
    std::size_t SessionCount() const;
    // Stops at once: every connection is cut. Idempotent; the destructor calls it.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Quildor::Testing
