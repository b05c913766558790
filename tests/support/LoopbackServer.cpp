// The loopback fixture's Beast code, kept in this one file behind LoopbackServer.h.
#include "tests/support/LoopbackServer.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/core/Log.h"

namespace Quildor::Testing {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using PlainStream = beast::tcp_stream;
using SecureStream = beast::ssl_stream<beast::tcp_stream>;

constexpr auto IdleTimeout = std::chrono::seconds(30);

void Note(const std::string& what) {
    Engine::Log("Quildor loopback: " + what);
}

// What the server keeps of every connection, so that it can cut them all and wake stalled ones.
class Connection {
public:
    virtual ~Connection() = default;
    virtual void Cut() = 0;
    virtual void Resume() = 0;
};

} // namespace

struct ServerState {
    LoopbackOptions Options;
    asio::io_context Io;
    std::optional<ssl::context> Tls;
    tcp::acceptor Acceptor{Io};
    asio::steady_timer Lifetime{Io};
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
    std::vector<std::weak_ptr<asio::steady_timer>> Timers;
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
    void Stop() {
        if (std::this_thread::get_id() == ThreadId) return StopHere();
        if (Thread.joinable()) {
            asio::post(Io, [this] { StopHere(); });
            Thread.join();
        }
    }
    void Add(const std::shared_ptr<Connection>& c) { Live.insert(c); }
    void Remove(const std::shared_ptr<Connection>& c) { Live.erase(c); }
};

namespace {

template <class Stream>
tcp::socket& SocketOf(Stream& s) {
    return beast::get_lowest_layer(s).socket();
}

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

template <class Stream>
class WsConnection final : public LineSession,
                           public Connection,
                           public std::enable_shared_from_this<WsConnection<Stream>> {
public:
    WsConnection(ServerState& server, Stream&& stream, uint64_t id)
        : server(server), ws(std::move(stream)), id(id) {}

    void Start(http::request<http::string_body> request) {
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws.read_message_max(server.Options.MaxMessageBytes);
        ws.auto_fragment(false);
        auto self = this->shared_from_this();
        handle = std::make_shared<SessionHandle>(self, id);
        ws.async_accept(request, [self](beast::error_code ec) {
            if (ec) return self->server.Remove(self);
            self->connected = true;
            ++self->server.Sessions;
            if (auto hooks = self->server.LinesNow(); hooks && hooks->OnOpen) {
                try {
                    hooks->OnOpen(self->handle);
                } catch (const std::exception& e) {
                    Note(std::string("open hook failed: ") + e.what());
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
        if (parts.empty()) parts.emplace_back();
        auto self = this->shared_from_this();
        asio::post(server.Io, [self, parts = std::move(parts)]() mutable {
            self->Enqueue(Outgoing{std::move(parts), false});
        });
    }

    void Close() override {
        auto self = this->shared_from_this();
        asio::post(server.Io, [self] { self->Enqueue(Outgoing{{}, true}); });
    }

    void Drop() override {
        auto self = this->shared_from_this();
        asio::post(server.Io, [self] { self->Cut(); });
    }

    void Cut() override {
        beast::error_code ec;
        SocketOf(ws).set_option(asio::socket_base::linger(true, 0), ec);
        SocketOf(ws).close(ec);
    }

    void Resume() override {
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
        if (server.Stalled.load()) {
            paused = true;
            return;
        }
        auto self = this->shared_from_this();
        ws.async_read(buffer, [self](beast::error_code ec, std::size_t) {
            if (ec) return self->Finish();
            std::string line = beast::buffers_to_string(self->buffer.data());
            self->buffer.consume(self->buffer.size());
            if (auto hooks = self->server.LinesNow(); hooks && hooks->OnLine) {
                try {
                    hooks->OnLine(self->handle, line);
                } catch (const std::exception& e) {
                    Note(std::string("line hook failed: ") + e.what());
                }
            }
            self->Read();
        });
    }

    void Enqueue(Outgoing message) {
        if (!connected.load() || closing) return;
        if (queue.size() >= server.Options.MaxQueuedMessages) {
            Note("session " + std::to_string(id) + " fell too far behind; dropping it");
            return Cut();
        }
        queue.push_back(std::move(message));
        if (!writing) WriteNext();
    }

    void WriteNext() {
        if (queue.empty()) {
            writing = false;
            return;
        }
        writing = true;
        auto self = this->shared_from_this();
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
        auto self = this->shared_from_this();
        if (connected.exchange(false)) {
            --server.Sessions;
            if (auto hooks = server.LinesNow(); hooks && hooks->OnClose) {
                try {
                    hooks->OnClose(handle);
                } catch (const std::exception& e) {
                    Note(std::string("close hook failed: ") + e.what());
                }
            }
        }
        server.Remove(self);
    }

    ServerState& server;
    websocket::stream<Stream> ws;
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

template <class Stream>
class HttpConnection final : public Connection, public std::enable_shared_from_this<HttpConnection<Stream>> {
public:
    HttpConnection(ServerState& server, Stream&& stream) : server(server), stream(std::move(stream)) {}

    void Start() {
        auto self = this->shared_from_this();
        if constexpr (std::is_same_v<Stream, SecureStream>) {
            beast::get_lowest_layer(stream).expires_after(IdleTimeout);
            stream.async_handshake(ssl::stream_base::server, [self](beast::error_code ec) {
                if (ec) return self->server.Remove(self);
                self->ReadRequest();
            });
        } else {
            ReadRequest();
        }
    }

    void Cut() override {
        beast::error_code ec;
        SocketOf(stream).close(ec);
        delay.reset();
    }

    void Resume() override {
        if (!paused || handedOver) return;
        paused = false;
        ReadRequest();
    }

private:
    void ReadRequest() {
        if (server.Stalled.load()) {
            paused = true;
            return;
        }
        parser.emplace();
        parser->body_limit(server.Options.MaxMessageBytes);
        beast::get_lowest_layer(stream).expires_after(IdleTimeout);
        auto self = this->shared_from_this();
        http::async_read(stream, buffer, *parser, [self](beast::error_code ec, std::size_t) {
            if (ec) return self->server.Remove(self);
            self->OnRequest(self->parser->release());
        });
    }

    void OnRequest(http::request<http::string_body> request) {
        std::string target(request.target());
        std::string path = target.substr(0, target.find('?'));
        if (websocket::is_upgrade(request) && path == "/play") {
            handedOver = true;
            beast::get_lowest_layer(stream).expires_never();
            auto session =
                std::make_shared<WsConnection<Stream>>(server, std::move(stream), server.NextSessionId++);
            server.Add(session);
            server.Remove(this->shared_from_this());
            session->Start(std::move(request));
            return;
        }
        HttpRequest in;
        in.Method = std::string(request.method_string());
        in.Target = target;
        for (const auto& field : request) in.Headers.emplace_back(field.name_string(), field.value());
        in.Body = request.body();
        HttpReply out;
        out.Status = 404;
        out.Body = "{\"error\":\"not found\"}";
        if (auto handler = server.HttpNow(); handler && *handler) {
            try {
                out = (*handler)(in);
            } catch (const std::exception& e) {
                Note(std::string("HTTP handler failed: ") + e.what());
                out = HttpReply{500, "{\"error\":\"handler failed\"}", "application/json", 0};
            }
        }
        if (out.StreamBytes > 0) return StreamReply(request.version(), std::move(out));
        reply.emplace();
        reply->version(request.version());
        reply->result(static_cast<unsigned>(out.Status));
        reply->set(http::field::server, "Quildor loopback");
        reply->set(http::field::content_type, out.ContentType);
        reply->keep_alive(request.keep_alive());
        reply->body() = std::move(out.Body);
        reply->prepare_payload();
        if (out.DelayMs > 0) {
            delay.emplace(server.Io);
            delay->expires_after(std::chrono::milliseconds(out.DelayMs));
            auto self = this->shared_from_this();
            delay->async_wait([self](beast::error_code ec) {
                if (!ec) self->Write();
            });
            return;
        }
        Write();
    }

    void Write() {
        auto self = this->shared_from_this();
        http::async_write(stream, *reply, [self](beast::error_code ec, std::size_t) {
            if (ec || !self->reply->keep_alive()) {
                beast::error_code ignored;
                SocketOf(self->stream).shutdown(tcp::socket::shutdown_send, ignored);
                return self->server.Remove(self);
            }
            self->ReadRequest();
        });
    }

    // A chunked reply written piece by piece; the connection closes after it.
    void StreamReply(unsigned version, HttpReply out) {
        streamed.emplace();
        streamed->version(version);
        streamed->result(static_cast<unsigned>(out.Status));
        streamed->set(http::field::server, "Quildor loopback");
        streamed->set(http::field::content_type, out.ContentType);
        streamed->keep_alive(false);
        streamed->chunked(true);
        streamedHeader.emplace(*streamed);
        const std::string piece = out.Body.empty() ? std::string("x") : out.Body;
        chunk.clear();
        while (chunk.size() < 65536) chunk += piece;
        streamLeft = out.StreamBytes;
        auto self = this->shared_from_this();
        http::async_write_header(stream, *streamedHeader, [self](beast::error_code ec, std::size_t) {
            if (ec) return self->server.Remove(self);
            self->NextChunk();
        });
    }

    void NextChunk() {
        auto self = this->shared_from_this();
        if (streamLeft == 0) {
            asio::async_write(stream, http::make_chunk_last(), [self](beast::error_code, std::size_t) {
                beast::error_code ignored;
                SocketOf(self->stream).shutdown(tcp::socket::shutdown_send, ignored);
                self->server.Remove(self);
            });
            return;
        }
        const std::size_t size = std::min(chunk.size(), streamLeft);
        streamLeft -= size;
        beast::get_lowest_layer(stream).expires_after(IdleTimeout);
        asio::async_write(stream, http::make_chunk(asio::buffer(chunk.data(), size)),
                          [self](beast::error_code ec, std::size_t) {
                              if (ec) return self->server.Remove(self);
                              self->NextChunk();
                          });
    }

    ServerState& server;
    Stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    std::optional<http::response<http::string_body>> reply;
    std::optional<http::response<http::empty_body>> streamed;
    std::optional<http::response_serializer<http::empty_body>> streamedHeader;
    std::string chunk;
    std::size_t streamLeft = 0;
    std::optional<asio::steady_timer> delay;
    bool paused = false;
    bool handedOver = false;
};

class Ticker : public std::enable_shared_from_this<Ticker> {
public:
    Ticker(asio::io_context& io, std::chrono::milliseconds period, std::function<bool()> f)
        : Timer(std::make_shared<asio::steady_timer>(io)), period(period), f(std::move(f)) {}
    void Schedule() {
        Timer->expires_after(period);
        auto self = shared_from_this();
        Timer->async_wait([self](beast::error_code ec) {
            if (ec) return;
            bool again = false;
            try {
                again = self->f();
            } catch (const std::exception& e) {
                Note(std::string("timer failed: ") + e.what());
            }
            if (again) self->Schedule();
        });
    }
    std::shared_ptr<asio::steady_timer> Timer;

private:
    std::chrono::milliseconds period;
    std::function<bool()> f;
};

} // namespace

ServerState::ServerState(LoopbackOptions options) : Options(std::move(options)) {
    if (!Options.CertificatePem.empty() && !Options.PrivateKeyPem.empty()) {
        Tls.emplace(ssl::context::tls_server);
        Tls->use_certificate_chain(asio::buffer(Options.CertificatePem));
        Tls->use_private_key(asio::buffer(Options.PrivateKeyPem), ssl::context::pem);
    }
    tcp::endpoint at(asio::ip::make_address("127.0.0.1"), 0);
    Acceptor.open(at.protocol());
    Acceptor.set_option(asio::socket_base::reuse_address(true));
    Acceptor.bind(at);
    Acceptor.listen();
    BoundPort = Acceptor.local_endpoint().port();
    Lifetime.expires_after(Options.Lifetime);
    Lifetime.async_wait([this](beast::error_code ec) {
        if (ec) return;
        Note("lifetime over on port " + std::to_string(BoundPort) + "; stopping");
        StopHere();
    });
    Accept();
    Thread = std::thread([this] {
        for (;;) {
            try {
                Io.run();
                return;
            } catch (const std::exception& e) {
                Note(std::string("handler failed: ") + e.what());
            }
        }
    });
    ThreadId = Thread.get_id();
}

void ServerState::Accept() {
    Acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (!Stopped.load() && Acceptor.is_open()) Accept();
            return;
        }
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        if (Live.size() >= Options.MaxConnections) {
            beast::error_code ignored;
            socket.close(ignored);
        } else if (Tls) {
            auto c =
                std::make_shared<HttpConnection<SecureStream>>(*this, SecureStream(std::move(socket), *Tls));
            Add(c);
            c->Start();
        } else {
            auto c = std::make_shared<HttpConnection<PlainStream>>(*this, PlainStream(std::move(socket)));
            Add(c);
            c->Start();
        }
        Accept();
    });
}

void ServerState::StopHere() {
    if (Stopped.exchange(true)) return;
    beast::error_code ec;
    Acceptor.close(ec);
    Lifetime.cancel();
    for (auto& t : Timers)
        if (auto timer = t.lock()) timer->cancel();
    auto live = Live;
    for (auto& c : live) c->Cut();
    Io.stop();
}

struct LoopbackServer::Impl : ServerState {
    using ServerState::ServerState;
};

LoopbackServer::LoopbackServer() : LoopbackServer(LoopbackOptions{}) {}

LoopbackServer::LoopbackServer(LoopbackOptions options) : impl(std::make_unique<Impl>(std::move(options))) {}

LoopbackServer::~LoopbackServer() = default;

uint16_t LoopbackServer::Port() const {
    return impl->BoundPort;
}

bool LoopbackServer::Secure() const {
    return impl->Tls.has_value();
}

std::string LoopbackServer::PlayUrl() const {
    return std::string(Secure() ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(Port()) + "/play";
}

void LoopbackServer::SetHttpHandler(HttpHandler handler) {
    std::lock_guard lock(impl->HandlersMutex);
    impl->Http = std::make_shared<const HttpHandler>(std::move(handler));
}

void LoopbackServer::SetLineHandlers(LineHandlers handlers) {
    std::lock_guard lock(impl->HandlersMutex);
    impl->Lines = std::make_shared<const LineHandlers>(std::move(handlers));
}

void LoopbackServer::SetStalled(bool stalled) {
    impl->Stalled.store(stalled);
    if (!stalled) {
        asio::post(impl->Io, [this] {
            auto live = impl->Live;
            for (auto& c : live) c->Resume();
        });
    }
}

void LoopbackServer::Post(std::function<void()> f) {
    asio::post(impl->Io, [f = std::move(f)] {
        try {
            f();
        } catch (const std::exception& e) {
            Note(std::string("posted function failed: ") + e.what());
        }
    });
}

void LoopbackServer::Every(std::chrono::milliseconds period, std::function<bool()> f) {
    auto ticker = std::make_shared<Ticker>(impl->Io, period, std::move(f));
    asio::post(impl->Io, [this, ticker] {
        if (impl->Stopped.load()) return;
        impl->Timers.push_back(ticker->Timer);
        ticker->Schedule();
    });
}

std::size_t LoopbackServer::SessionCount() const {
    return impl->Sessions.load();
}

void LoopbackServer::Stop() {
    impl->Stop();
}

} // namespace Quildor::Testing
