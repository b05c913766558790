// The loopback fixture's line sessions: the server's end of one WebSocket at "/play".
#include <deque>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include "tests/support/LoopbackServerState.h"

namespace Quildor::Testing {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

// What the hooks, and whoever keeps a session from them, hold: a handle that does not keep the
// connection alive. The connection's stream belongs to the server's io_context, so a session held
// past the server's end must not be what destroys it; such a handle is merely dead.
class SessionHandle final : public LineSession {
public:
    SessionHandle(std::weak_ptr<LineSession> target, uint64_t id) : target(std::move(target)), id(id) {}
    uint64_t Id() const override { return id; }
    void Send(std::string line) override {
        if (auto t = target.lock()) t->Send(std::move(line));
    }
    void SendFragments(std::vector<std::string> parts) override {
        if (auto t = target.lock()) t->SendFragments(std::move(parts));
    }
    void Close() override {
        if (auto t = target.lock()) t->Close();
    }
    void Drop() override {
        if (auto t = target.lock()) t->Drop();
    }
    bool Connected() const override {
        auto t = target.lock();
        return t && t->Connected();
    }

private:
    std::weak_ptr<LineSession> target;
    uint64_t id;
};

// Live and the pending handlers each hold a shared_ptr to the connection, which lives until the
// last of them lets go. Apart from connected, its changing state is touched on the server's thread
// alone and has no lock, which is why Send, SendFragments, Close and Drop post their work.
class WsConnection final : public LineSession,
                           public Connection,
                           public std::enable_shared_from_this<WsConnection> {
public:
    WsConnection(ServerState& server, Engine::ErasedStream&& stream, uint64_t id)
        : server(server), ws(std::move(stream)), id(id) {}

    void Start(http::request<http::string_body> request) {
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws.read_message_max(server.Options.MaxMessageBytes);
        // Each async_write_some then makes exactly one frame. With automatic fragmenting Beast
        // could split a part further, and the frames would no longer match the parts given to
        // SendFragments.
        ws.auto_fragment(false);
        auto self = shared_from_this();
        handle = std::make_shared<SessionHandle>(self, id);
        ws.async_accept(request, [self](beast::error_code ec) {
            if (ec) return self->server.Remove(self);
            // Set and counted before the hook, so that Connected() and SessionCount() already
            // include this session when OnOpen runs. Reading starts after the hook, so no OnLine
            // can come before it.
            self->connected = true;
            ++self->server.Sessions;
            if (auto hooks = self->server.LinesNow(); hooks && hooks->OnOpen) {
                try {
                    hooks->OnOpen(self->handle);
                } catch (const std::exception& e) {
                    LoopbackNote(std::string("open hook failed: ") + e.what());
                }
            }
            self->Read();
        });
    }

    uint64_t Id() const override { return id; }
    bool Connected() const override { return connected.load(); }

    void Send(std::string line) override {
        std::vector<std::string> parts;
        parts.push_back(std::move(line));
        SendFragments(std::move(parts));
    }

    void SendFragments(std::vector<std::string> parts) override {
        // WriteNext indexes Parts without a check, so an empty list becomes one empty frame.
        if (parts.empty()) parts.emplace_back();
        auto self = shared_from_this();
        asio::post(server.Io, [self, parts = std::move(parts)]() mutable {
            self->Enqueue(Outgoing{std::move(parts), false});
        });
    }

    void Close() override {
        auto self = shared_from_this();
        // The close marker takes its place in the queue: lines ahead of it are written first, and
        // lines behind it are not written at all.
        asio::post(server.Io, [self] { self->Enqueue(Outgoing{{}, true}); });
    }

    void Drop() override {
        auto self = shared_from_this();
        asio::post(server.Io, [self] { self->Cut(); });
    }

    void Cut() override {
        beast::error_code ec;
        auto& socket = ws.next_layer().Tcp().socket();
        // Linger with zero seconds makes close send a reset and discard unsent data. A pending
        // read then fails, and Finish does the bookkeeping; Cut itself leaves Live as it is.
        socket.set_option(asio::socket_base::linger(true, 0), ec);
        socket.close(ec);
    }

    void Resume() override {
        // Without this check a connection that is not paused would get a second async_read while
        // one is pending, which Beast forbids.
        if (!paused) return;
        paused = false;
        Read();
    }

private:
    struct Outgoing {
        std::vector<std::string> Parts;
        bool IsClose = false;
    };

    void Read() {
        // A read already pending when the stall begins still delivers its line; the stall takes
        // hold here, before the next one.
        if (server.Stalled.load()) {
            paused = true;
            return;
        }
        auto self = shared_from_this();
        ws.async_read(buffer, [self](beast::error_code ec, std::size_t) {
            if (ec) return self->Finish();
            std::string line = beast::buffers_to_string(self->buffer.data());
            // async_read appends to the buffer, so a message left in it would come out again in
            // front of the next line.
            self->buffer.consume(self->buffer.size());
            if (auto hooks = self->server.LinesNow(); hooks && hooks->OnLine) {
                try {
                    hooks->OnLine(self->handle, line);
                } catch (const std::exception& e) {
                    LoopbackNote(std::string("line hook failed: ") + e.what());
                }
            }
            self->Read();
        });
    }

    void Enqueue(Outgoing message) {
        if (!connected.load() || closing) return;
        // The message being written counts too: with a limit of 3, one in progress and two
        // waiting, the next one cuts the connection.
        if (queue.size() >= server.Options.MaxQueuedMessages) {
            LoopbackNote("session " + std::to_string(id) + " fell too far behind; dropping it");
            return Cut();
        }
        queue.push_back(std::move(message));
        if (!writing) WriteNext();
    }

    // Writes one frame at a time, as Beast allows a single write in progress, and goes on from its
    // own completion handler. With Parts {a, b, c}, part runs 0, 1, 2; last is true only at 2,
    // where the message is popped and part returns to 0. The front stays queued until then because
    // the write reads its memory, which push_back on a deque does not move.
    void WriteNext() {
        if (queue.empty()) {
            writing = false;
            return;
        }
        writing = true;
        auto self = shared_from_this();
        Outgoing& front = queue.front();
        if (front.IsClose) {
            closing = true;
            ws.async_close(websocket::close_code::normal,
                           [self](beast::error_code) { self->writing = false; });
            return;
        }
        ws.text(true);
        bool last = part + 1 == front.Parts.size();
        ws.async_write_some(last, asio::buffer(front.Parts[part]),
                            [self, last](beast::error_code ec, std::size_t) {
                                if (ec) {
                                    self->writing = false;
                                    return;
                                }
                                if (last) {
                                    self->queue.pop_front();
                                    self->part = 0;
                                } else {
                                    ++self->part;
                                }
                                self->WriteNext();
                            });
    }

    void Finish() {
        auto self = shared_from_this();
        // The exchange ties the count and the close hook to a session that was really opened, and
        // lets them happen once.
        if (connected.exchange(false)) {
            --server.Sessions;
            if (auto hooks = server.LinesNow(); hooks && hooks->OnClose) {
                try {
                    hooks->OnClose(handle);
                } catch (const std::exception& e) {
                    LoopbackNote(std::string("close hook failed: ") + e.what());
                }
            }
        }
        server.Remove(self);
    }

    ServerState& server;
    websocket::stream<Engine::ErasedStream> ws;
    uint64_t id;
    beast::flat_buffer buffer;
    std::deque<Outgoing> queue;
    std::size_t part = 0; // next frame of the front message
    bool writing = false;
    bool closing = false;
    bool paused = false;
    std::atomic<bool> connected{false};
    std::shared_ptr<SessionHandle> handle;
};

} // namespace

void StartWsConnection(ServerState& server, Engine::ErasedStream stream,
                       http::request<http::string_body> request) {
    auto session = std::make_shared<WsConnection>(server, std::move(stream), server.NextSessionId++);
    // Added before Start, so that a stop during the handshake can cut the connection and a failed
    // handshake finds it to remove.
    server.Add(session);
    session->Start(std::move(request));
}

} // namespace Quildor::Testing
