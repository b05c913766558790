// The WebSocket client's calls and the transfer of messages. Beast and Asio themselves are compiled
// once in BeastLibrary.cpp, and the connection is an ErasedStream, so the WebSocket operations here
// are instantiated once for both "ws" and "wss".
#include "engine/net/WebSocket.h"

#include <utility>

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/net/WebSocketImpl.h"

namespace Quildor::Engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

void WebSocket::Impl::Completion::Finish(beast::error_code error, std::string stage, std::size_t bytes,
                                         bool last, std::string detail) {
    {
        std::lock_guard lock(Mutex);
        Error = error;
        Stage = std::move(stage);
        Bytes = bytes;
        Last = last;
        Detail = std::move(detail);
        Finished = true;
    }
    Done.notify_all();
}

WebSocket::Impl::Impl(WebSocketOptions options)
    : Options(std::move(options)), Work(asio::make_work_guard(Io)), Resolver(Io) {
    Thread = std::thread([this] {
        for (;;) {
            try {
                Io.run();
                return;
            } catch (...) {
                // A handler never throws on purpose; keep serving the others.
            }
        }
    });
}

WebSocket::Impl::~Impl() {
    AbortNow();
    // Time-out timers may still be armed after a failed handshake; nobody waits any more, so
    // leave them (the stream drops its pending work when it is destroyed).
    Work.reset();
    asio::post(Io, [this] { Io.stop(); });
    Thread.join();
}

void WebSocket::Impl::AbortNow() noexcept {
    Aborted.store(true);
    Open.store(false);
    try {
        asio::post(Io, [this] {
            beast::error_code ec;
            Resolver.cancel();
            if (Ws) Ws->next_layer().Tcp().socket().close(ec);
        });
    } catch (...) {
        // Nothing more can be done; the destructor closes the socket anyway.
    }
}

void WebSocket::Impl::Wait(Completion& c, std::stop_token stop) {
    std::stop_callback onStop(stop, [this] { AbortNow(); });
    std::unique_lock lock(c.Mutex);
    c.Done.wait(lock, [&] { return c.Finished; });
}

std::string WebSocket::Impl::Describe(const Completion& c) const {
    if (Aborted.load()) return "the connection was aborted";
    if (!c.Detail.empty()) return c.Detail;
    if (c.Error == beast::error::timeout) return c.Stage + ": the server did not answer in time";
    return c.Stage + ": " + c.Error.message();
}

void WebSocket::Impl::StartReceive(std::span<char> buffer, const CompletionPtr& c) {
    if (!Ws) return c->Finish(asio::error::not_connected, "receive");
    Ws->async_read_some(asio::buffer(buffer.data(), buffer.size()),
                        [this, c](beast::error_code ec, std::size_t n) {
                            c->Finish(ec, "receive", n, !ec && Ws->is_message_done());
                        });
}

void WebSocket::Impl::StartSend(std::string_view text, const CompletionPtr& c) {
    if (!Ws) return c->Finish(asio::error::not_connected, "send");
    Ws->text(true);
    Ws->async_write(asio::buffer(text.data(), text.size()),
                    [c](beast::error_code ec, std::size_t n) { c->Finish(ec, "send", n, true); });
}

WebSocket::WebSocket(WebSocketOptions options) : impl(std::make_unique<Impl>(std::move(options))) {}

WebSocket::~WebSocket() = default;

void WebSocket::Connect(const WebSocketEndpoint& endpoint, std::stop_token stop) {
    auto c = std::make_shared<Impl::Completion>();
    asio::post(impl->Io, [this, endpoint, c] { impl->StartConnect(endpoint, c); });
    impl->Wait(*c, stop);
    if (c->Error) {
        impl->Open.store(false);
        throw WebSocketError(impl->Describe(*c));
    }
}

WebSocket::Frame WebSocket::Receive(std::span<char> buffer, std::stop_token stop) {
    auto c = std::make_shared<Impl::Completion>();
    asio::post(impl->Io, [this, buffer, c] { impl->StartReceive(buffer, c); });
    impl->Wait(*c, stop);
    if (c->Error == websocket::error::closed && !impl->Aborted.load()) {
        impl->Open.store(false);
        return Frame{0, false, true};
    }
    if (c->Error) {
        impl->Open.store(false);
        throw WebSocketError(impl->Describe(*c));
    }
    return Frame{c->Bytes, c->Last, false};
}

void WebSocket::SendText(std::string_view text, std::stop_token stop) {
    auto c = std::make_shared<Impl::Completion>();
    asio::post(impl->Io, [this, text, c] { impl->StartSend(text, c); });
    impl->Wait(*c, stop);
    if (c->Error) throw WebSocketError(impl->Describe(*c));
}

bool WebSocket::IsOpen() const {
    return impl->Open.load();
}

void WebSocket::Abort() noexcept {
    impl->AbortNow();
}

} // namespace Quildor::Engine
