// All of the WebSocket client's Beast code lives in this one file: it is slow to compile, and the
// rest of the game sees only the Boost-free interface of WebSocket.h.
#include "engine/net/WebSocket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace Quildor::Engine {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

using PlainStream = websocket::stream<beast::tcp_stream>;
using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// A server that accepts the TCP connection but never finishes a handshake must not hold the
// receiving thread forever.
constexpr auto HandshakeTimeout = std::chrono::seconds(30);

// The outcome of one operation, handed from the socket's thread to the caller waiting for it.
struct Completion {
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    beast::error_code Error;
    std::size_t Bytes = 0;
    bool Last = false;
    std::string Stage;  // what was being done when it failed
    std::string Detail; // a better text than the error code's, when there is one

    void Finish(beast::error_code error, std::string stage = {}, std::size_t bytes = 0, bool last = false,
                std::string detail = {}) {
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
};

bool IsIpLiteral(const std::string& host) {
    beast::error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

} // namespace

struct WebSocket::Impl {
    WebSocketOptions Options;
    asio::io_context Io;
    asio::executor_work_guard<asio::io_context::executor_type> Work;
    ssl::context Tls{ssl::context::tls_client}; // set up by the first secure Connect
    std::string TlsProblem; // why the trusted certificates could not be set up, if they could not
    tcp::resolver Resolver;
    std::unique_ptr<PlainStream> Plain;
    std::unique_ptr<SecureStream> Secure;
    std::atomic<bool> Open{false};
    std::atomic<bool> Aborted{false};
    std::thread Thread;

    explicit Impl(WebSocketOptions options)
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

    ~Impl() {
        AbortNow();
        // Time-out timers may still be armed after a failed handshake; nobody waits any more, so
        // leave them (the streams drop their pending work when they are destroyed).
        Work.reset();
        asio::post(Io, [this] { Io.stop(); });
        Thread.join();
    }

    // Reading the system's store takes tens of milliseconds, so it happens on the socket's thread,
    // and only for a secure connection.
    void SetUpTls() {
        beast::error_code ec;
        Tls.set_verify_mode(ssl::verify_peer, ec);
        SSL_CTX_set_min_proto_version(Tls.native_handle(), TLS1_2_VERSION);
        Tls.set_default_verify_paths(ec);
        if (ec) TlsProblem = "the system's certificate store could not be read";
        if (!Options.CaFile.empty()) {
            Tls.load_verify_file(Options.CaFile, ec);
            if (ec) TlsProblem = "the trusted certificates in " + Options.CaFile + " could not be read";
        }
    }

    template <class F>
    void WithStream(F&& f) {
        if (Secure)
            f(*Secure);
        else if (Plain)
            f(*Plain);
    }

    void AbortNow() noexcept {
        Aborted.store(true);
        Open.store(false);
        try {
            asio::post(Io, [this] {
                beast::error_code ec;
                Resolver.cancel();
                WithStream([&](auto& ws) { beast::get_lowest_layer(ws).socket().close(ec); });
            });
        } catch (...) {
            // Nothing more can be done; the destructor closes the socket anyway.
        }
    }

    void Wait(Completion& c, std::stop_token stop) {
        std::stop_callback onStop(stop, [this] { AbortNow(); });
        std::unique_lock lock(c.Mutex);
        c.Done.wait(lock, [&] { return c.Finished; });
    }

    std::string Describe(const Completion& c) const {
        if (Aborted.load()) return "the connection was aborted";
        if (!c.Detail.empty()) return c.Detail;
        if (c.Error == beast::error::timeout) return c.Stage + ": the server did not answer in time";
        return c.Stage + ": " + c.Error.message();
    }

    // --- connecting (runs on the socket's thread) ---

    void StartConnect(const WebSocketEndpoint& endpoint, const std::shared_ptr<Completion>& c) {
        if (Aborted.load()) return c->Finish(asio::error::operation_aborted, "connect");
        if (Plain || Secure) return c->Finish(asio::error::already_connected, "connect");
        if (endpoint.Secure) {
            SetUpTls();
            if (!TlsProblem.empty())
                return c->Finish(asio::error::invalid_argument, "TLS", 0, false, TlsProblem);
            Secure = std::make_unique<SecureStream>(Io, Tls);
            if (!CheckPeerName(Secure->next_layer().native_handle(), endpoint.Host))
                return c->Finish(asio::error::invalid_argument, "TLS", 0, false,
                                 "the host name " + endpoint.Host + " cannot be checked");
        } else {
            Plain = std::make_unique<PlainStream>(Io);
        }
        if (IsIpLiteral(endpoint.Host)) {
            tcp::endpoint to(asio::ip::make_address(endpoint.Host), endpoint.Port);
            std::vector<tcp::endpoint> list{to};
            WithStream([&](auto& ws) { ConnectTo(ws, list, endpoint, c); });
            return;
        }
        Resolver.async_resolve(endpoint.Host, std::to_string(endpoint.Port),
                               [this, endpoint, c](beast::error_code ec, tcp::resolver::results_type found) {
                                   if (ec) return c->Finish(ec, "resolve " + endpoint.Host);
                                   if (Aborted.load())
                                       return c->Finish(asio::error::operation_aborted, "connect");
                                   WithStream([&](auto& ws) { ConnectTo(ws, found, endpoint, c); });
                               });
    }

    // The certificate must name the host we asked for: a name, or an IP address for a literal.
    static bool CheckPeerName(SSL* s, const std::string& host) {
        X509_VERIFY_PARAM* param = SSL_get0_param(s);
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (IsIpLiteral(host)) return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
        return SSL_set_tlsext_host_name(s, host.c_str()) == 1 &&
               X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1;
    }

    template <class Stream, class Endpoints>
    void ConnectTo(Stream& ws, const Endpoints& endpoints, const WebSocketEndpoint& endpoint,
                   const std::shared_ptr<Completion>& c) {
        auto& socket = beast::get_lowest_layer(ws);
        socket.expires_after(HandshakeTimeout);
        socket.async_connect(endpoints, [this, &ws, endpoint, c](beast::error_code ec, const tcp::endpoint&) {
            if (ec) return c->Finish(ec, "connect");
            // Lines are small and latency-bound: send each at once rather than waiting to coalesce.
            beast::error_code ignored;
            beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
            if constexpr (std::is_same_v<Stream, SecureStream>) {
                beast::get_lowest_layer(ws).expires_after(HandshakeTimeout);
                ws.next_layer().async_handshake(
                    ssl::stream_base::client, [this, &ws, endpoint, c](beast::error_code ec) {
                        if (ec) {
                            long verify = SSL_get_verify_result(ws.next_layer().native_handle());
                            std::string detail;
                            if (verify != X509_V_OK)
                                detail = std::string("the server's certificate is not trusted: ") +
                                         X509_verify_cert_error_string(verify);
                            return c->Finish(ec, "TLS handshake", 0, false, detail);
                        }
                        Upgrade(ws, endpoint, c);
                    });
            } else {
                Upgrade(ws, endpoint, c);
            }
        });
    }

    template <class Stream>
    void Upgrade(Stream& ws, const WebSocketEndpoint& endpoint, const std::shared_ptr<Completion>& c) {
        beast::get_lowest_layer(ws).expires_never(); // the WebSocket layer keeps its own time-outs
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        ws.set_option(websocket::stream_base::decorator(
            [](websocket::request_type& req) { req.set(http::field::user_agent, "Quildor"); }));
        std::string host =
            endpoint.Host.find(':') != std::string::npos ? "[" + endpoint.Host + "]" : endpoint.Host;
        uint16_t usual = endpoint.Secure ? 443 : 80;
        if (endpoint.Port != usual) host += ":" + std::to_string(endpoint.Port);
        std::string target = endpoint.Target.empty() ? "/" : endpoint.Target;
        ws.async_handshake(host, target, [this, c](beast::error_code ec) {
            if (ec) return c->Finish(ec, "WebSocket handshake");
            if (Aborted.load()) return c->Finish(asio::error::operation_aborted, "connect");
            Open.store(true);
            c->Finish({});
        });
    }
};

WebSocket::WebSocket(WebSocketOptions options) : impl(std::make_unique<Impl>(std::move(options))) {}

WebSocket::~WebSocket() = default;

void WebSocket::Connect(const WebSocketEndpoint& endpoint, std::stop_token stop) {
    auto c = std::make_shared<Completion>();
    asio::post(impl->Io, [this, endpoint, c] { impl->StartConnect(endpoint, c); });
    impl->Wait(*c, stop);
    if (c->Error) {
        impl->Open.store(false);
        throw WebSocketError(impl->Describe(*c));
    }
}

WebSocket::Frame WebSocket::Receive(std::span<char> buffer, std::stop_token stop) {
    auto c = std::make_shared<Completion>();
    asio::post(impl->Io, [this, buffer, c] {
        if (!impl->Plain && !impl->Secure) return c->Finish(asio::error::not_connected, "receive");
        impl->WithStream([&](auto& ws) {
            ws.async_read_some(asio::buffer(buffer.data(), buffer.size()),
                               [&ws, c](beast::error_code ec, std::size_t n) {
                                   c->Finish(ec, "receive", n, !ec && ws.is_message_done());
                               });
        });
    });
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
    auto c = std::make_shared<Completion>();
    asio::post(impl->Io, [this, text, c] {
        if (!impl->Plain && !impl->Secure) return c->Finish(asio::error::not_connected, "send");
        impl->WithStream([&](auto& ws) {
            ws.text(true);
            ws.async_write(asio::buffer(text.data(), text.size()),
                           [c](beast::error_code ec, std::size_t n) { c->Finish(ec, "send", n, true); });
        });
    });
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
