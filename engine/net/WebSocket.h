#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>

namespace Quildor::Engine {

// A failure of a WebSocket operation; what() is a short English text fit to show the player.
class WebSocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WebSocketOptions {
    // A PEM file of certificate authorities trusted for "wss" in addition to the system's store
    // (the store itself follows OpenSSL's default paths, so SSL_CERT_FILE and SSL_CERT_DIR apply).
    std::string CaFile;
    // A connection that receives nothing for this long fails with an error. A ping goes out once
    // half of it has passed, so a server that is quiet but alive answers in time; keep it well
    // above the line protocol's own ping, which comes every 2 s.
    std::chrono::milliseconds IdleTimeout = std::chrono::seconds(10);
};

// Where to connect: the parts of a "ws" or "wss" address.
struct WebSocketEndpoint {
    bool Secure = false;
    std::string Host; // a name or an IP literal, IPv6 without brackets
    uint16_t Port = 0;
    std::string Target = "/"; // path and query
};

// A client WebSocket with blocking operations, made for one receiving thread and one sending
// thread: Connect and Receive are called from the one, SendText from the other (once Connect has
// returned), Abort from any thread. Every wait ends promptly after Abort or a stop request.
// The socket's input and output run on a private thread of its own, joined by the destructor;
// destroy it only once no call is in progress.
class WebSocket {
public:
    struct Frame {
        std::size_t Bytes = 0; // bytes written into the buffer
        bool Last = false;     // this frame completes its message
        bool Close = false;    // the peer closed the connection; no bytes
    };

    explicit WebSocket(WebSocketOptions options = {});
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Resolves, connects, and runs the TLS (verifying the peer's certificate and host name) and
    // WebSocket handshakes. Throws WebSocketError.
    void Connect(const WebSocketEndpoint& endpoint, std::stop_token stop);

    // Reads the next piece of the current message into the buffer. Throws WebSocketError.
    Frame Receive(std::span<char> buffer, std::stop_token stop);

    // Sends one complete text message and waits until it has been written. Throws WebSocketError.
    void SendText(std::string_view text, std::stop_token stop);

    // The handshakes succeeded and neither a failure, a close nor Abort has happened since.
    bool IsOpen() const;

    // Tears the connection down at once; pending and later operations fail. Never throws.
    void Abort() noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Quildor::Engine
