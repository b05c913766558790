// The loopback fixture's HTTP side: one accepted connection, its TLS handshake when secure, its
// requests in turn, and the hand-over of a WebSocket upgrade at "/play" to a line session.
#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "tests/support/LoopbackServerState.h"

namespace Quildor::Testing {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Armed afresh before the handshake, each request read and each streamed chunk, so a long stream
// may take more than 30 seconds in total.
constexpr auto IdleTimeout = std::chrono::seconds(30);

// Runs as a chain of asynchronous steps, where each completion handler starts the next one or
// removes the connection from the server. Every handler holds a shared_ptr to the connection, so
// the buffers and messages it owns outlive the operation using them.
class HttpConnection final : public Connection, public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(ServerState& server, Engine::ErasedStream&& stream)
        : server(server), stream(std::move(stream)) {}

    void Start() {
        if (!stream.Secure()) return ReadRequest();
        stream.Tcp().expires_after(IdleTimeout);
        auto self = shared_from_this();
        stream.AsyncTlsHandshake(
            ssl::stream_base::server,
            Engine::ErasedStream::DoneHandler(stream.get_executor(), [self](beast::error_code ec) {
                if (ec) return self->server.Remove(self);
                self->ReadRequest();
            }));
    }

    // Closing the socket makes a pending read or write finish with an error, and its handler then
    // removes the connection. Destroying the timer cancels a delayed reply, whose handler sees an
    // error and does not write.
    void Cut() override {
        beast::error_code ec;
        stream.Tcp().socket().close(ec);
        delay.reset();
    }

    void Resume() override {
        if (!paused || handedOver) return;
        // Cleared before reading, because ReadRequest sets it again if the server is still
        // stalled.
        paused = false;
        ReadRequest();
    }

private:
    void ReadRequest() {
        // Tested only between requests, so one already being read or answered still completes
        // during a stall.
        if (server.Stalled.load()) {
            paused = true;
            return;
        }
        // A parser serves one message, so each request gets a new one, while the buffer stays
        // because it may already hold the start of the next request.
        parser.emplace();
        // A larger body fails the read, which drops the connection without a reply.
        parser->body_limit(server.Options.MaxMessageBytes);
        stream.Tcp().expires_after(IdleTimeout);
        auto self = shared_from_this();
        http::async_read(stream, buffer, *parser, [self](beast::error_code ec, std::size_t) {
            if (ec) return self->server.Remove(self);
            self->OnRequest(self->parser->release());
        });
    }

    void OnRequest(http::request<http::string_body> request) {
        std::string target(request.target());
        // Without a '?' find returns npos and the whole target is kept; "/play?a=1" gives "/play".
        // The handler still receives the full target.
        std::string path = target.substr(0, target.find('?'));
        if (beast::websocket::is_upgrade(request) && path == "/play") {
            handedOver = true;
            // The deadline belongs to the stream and would otherwise follow it into the WebSocket
            // session. After the move below, this object must not touch the stream again.
            stream.Tcp().expires_never();
            StartWsConnection(server, std::move(stream), std::move(request));
            server.Remove(shared_from_this());
            return;
        }
        HttpRequest in;
        in.Method = std::string(request.method_string());
        in.Target = target;
        for (const auto& field : request) in.Headers.emplace_back(field.name_string(), field.value());
        in.Body = request.body();
        HttpReply out;
        // This 404 stands when no handler is installed; otherwise the handler's reply replaces it.
        out.Status = 404;
        out.Body = "{\"error\":\"not found\"}";
        if (auto handler = server.HttpNow(); handler && *handler) {
            try {
                out = (*handler)(in);
            } catch (const std::exception& e) {
                LoopbackNote(std::string("HTTP handler failed: ") + e.what());
                out = HttpReply{500, "{\"error\":\"handler failed\"}", "application/json", 0};
            }
        }
        // A streamed reply leaves here, so DelayMs has no effect on it.
        if (out.StreamBytes > 0) return StreamReply(request.version(), std::move(out));
        reply.emplace();
        reply->version(request.version());
        reply->result(static_cast<unsigned>(out.Status));
        reply->set(http::field::server, "Quildor loopback");
        reply->set(http::field::content_type, out.ContentType);
        // Set after the version, which decides how keep-alive is expressed in the headers.
        reply->keep_alive(request.keep_alive());
        reply->body() = std::move(out.Body);
        // Works out the content length from the body, so it has to follow the body's assignment.
        reply->prepare_payload();
        if (out.DelayMs > 0) {
            delay.emplace(server.Io);
            delay->expires_after(std::chrono::milliseconds(out.DelayMs));
            auto self = shared_from_this();
            delay->async_wait([self](beast::error_code ec) {
                if (!ec) self->Write();
            });
            return;
        }
        Write();
    }

    void Write() {
        auto self = shared_from_this();
        http::async_write(stream, *reply, [self](beast::error_code ec, std::size_t) {
            if (ec || !self->reply->keep_alive()) {
                beast::error_code ignored;
                // Closing only the sending side lets the client read the whole reply and then see
                // the end of the stream.
                self->stream.Tcp().socket().shutdown(tcp::socket::shutdown_send, ignored);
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
        // The serializer refers to the message without copying it, so both are members that last
        // through the write.
        streamedHeader.emplace(*streamed);
        // An empty piece would never let the loop below finish. Whole pieces are appended, so the
        // block can pass 65536: a 3-byte body stops at 65538.
        const std::string piece = out.Body.empty() ? std::string("x") : out.Body;
        chunk.clear();
        while (chunk.size() < 65536) chunk += piece;
        streamLeft = out.StreamBytes;
        auto self = shared_from_this();
        http::async_write_header(stream, *streamedHeader, [self](beast::error_code ec, std::size_t) {
            if (ec) return self->server.Remove(self);
            self->NextChunk();
        });
    }

    void NextChunk() {
        auto self = shared_from_this();
        if (streamLeft == 0) {
            asio::async_write(stream, http::make_chunk_last(), [self](beast::error_code, std::size_t) {
                beast::error_code ignored;
                self->stream.Tcp().socket().shutdown(tcp::socket::shutdown_send, ignored);
                self->server.Remove(self);
            });
            return;
        }
        // With an empty body and 150000 bytes to stream, the chunks are 65536, 65536 and 18928
        // bytes, and the closing chunk follows once streamLeft is 0.
        const std::size_t size = std::min(chunk.size(), streamLeft);
        streamLeft -= size;
        stream.Tcp().expires_after(IdleTimeout);
        // The chunk refers to the shared block's bytes, which must stay unchanged until the write
        // completes.
        asio::async_write(stream, http::make_chunk(asio::buffer(chunk.data(), size)),
                          [self](beast::error_code ec, std::size_t) {
                              if (ec) return self->server.Remove(self);
                              self->NextChunk();
                          });
    }

    ServerState& server;
    Engine::ErasedStream stream;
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

} // namespace

void StartHttpConnection(ServerState& server, Engine::ErasedStream stream) {
    auto c = std::make_shared<HttpConnection>(server, std::move(stream));
    // Added before starting, so that a Remove from a failed step comes after the Add. Start needs
    // the shared_ptr to exist already, since it calls shared_from_this.
    server.Add(c);
    c->Start();
}

} // namespace Quildor::Testing
