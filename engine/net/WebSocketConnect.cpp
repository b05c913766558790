// The WebSocket client's way in: resolving the host, the TCP connection, the TLS handshake with its
// peer checks and the WebSocket handshake.
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/ip/address.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket.hpp>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "engine/net/WebSocketImpl.h"

namespace Quildor::Engine {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// A server that accepts the TCP connection but never finishes a handshake must not hold the
// receiving thread forever.
constexpr auto HandshakeTimeout = std::chrono::seconds(30);

bool IsIpLiteral(const std::string& host) {
    beast::error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

// The certificate must name the host we asked for: a name, or an IP address for a literal.
bool CheckPeerName(SSL* s, const std::string& host) {
    X509_VERIFY_PARAM* param = SSL_get0_param(s);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (IsIpLiteral(host)) return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    return SSL_set_tlsext_host_name(s, host.c_str()) == 1 &&
           X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1;
}

} // namespace

// Reading the system's store takes tens of milliseconds, so it happens on the socket's thread,
// and only for a secure connection.
void WebSocket::Impl::SetUpTls() {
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

void WebSocket::Impl::StartConnect(const WebSocketEndpoint& endpoint, const CompletionPtr& c) {
    if (Aborted.load()) return c->Finish(asio::error::operation_aborted, "connect");
    if (Ws) return c->Finish(asio::error::already_connected, "connect");
    if (endpoint.Secure) {
        SetUpTls();
        if (!TlsProblem.empty()) return c->Finish(asio::error::invalid_argument, "TLS", 0, false, TlsProblem);
        Ws = std::make_unique<Stream>(beast::tcp_stream(Io), Tls);
        if (!CheckPeerName(Ws->next_layer().TlsHandle(), endpoint.Host))
            return c->Finish(asio::error::invalid_argument, "TLS", 0, false,
                             "the host name " + endpoint.Host + " cannot be checked");
    } else {
        Ws = std::make_unique<Stream>(beast::tcp_stream(Io));
    }
    if (IsIpLiteral(endpoint.Host))
        return ConnectTo({tcp::endpoint(asio::ip::make_address(endpoint.Host), endpoint.Port)}, endpoint, c);
    Resolver.async_resolve(endpoint.Host, std::to_string(endpoint.Port),
                           [this, endpoint, c](beast::error_code ec, tcp::resolver::results_type found) {
                               if (ec) return c->Finish(ec, "resolve " + endpoint.Host);
                               if (Aborted.load())
                                   return c->Finish(asio::error::operation_aborted, "connect");
                               ConnectTo({found.begin(), found.end()}, endpoint, c);
                           });
}

void WebSocket::Impl::ConnectTo(std::vector<tcp::endpoint> to, const WebSocketEndpoint& endpoint,
                                const CompletionPtr& c) {
    auto& socket = Ws->next_layer().Tcp();
    socket.expires_after(HandshakeTimeout);
    socket.async_connect(to, [this, endpoint, c](beast::error_code ec, const tcp::endpoint&) {
        if (ec) return c->Finish(ec, "connect");
        // Lines are small and latency-bound: send each at once rather than waiting to coalesce.
        beast::error_code ignored;
        Ws->next_layer().Tcp().socket().set_option(tcp::no_delay(true), ignored);
        if (!Ws->next_layer().Secure()) return Upgrade(endpoint, c);
        Ws->next_layer().Tcp().expires_after(HandshakeTimeout);
        Ws->next_layer().AsyncTlsHandshake(
            ssl::stream_base::client,
            ErasedStream::DoneHandler(Ws->get_executor(), [this, endpoint, c](beast::error_code ec) {
                if (ec) {
                    long verify = SSL_get_verify_result(Ws->next_layer().TlsHandle());
                    std::string detail;
                    if (verify != X509_V_OK)
                        detail = std::string("the server's certificate is not trusted: ") +
                                 X509_verify_cert_error_string(verify);
                    return c->Finish(ec, "TLS handshake", 0, false, detail);
                }
                Upgrade(endpoint, c);
            }));
    });
}

void WebSocket::Impl::Upgrade(const WebSocketEndpoint& endpoint, const CompletionPtr& c) {
    Ws->next_layer().Tcp().expires_never(); // the WebSocket layer keeps its own time-outs
    // A server that goes silent after the handshake, or vanishes without a word, must end the
    // connection with an error: a ping goes out once half the idle time has passed with nothing
    // received, and the connection fails when the rest passes too.
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
    timeouts.idle_timeout = Options.IdleTimeout;
    timeouts.keep_alive_pings = true;
    Ws->set_option(timeouts);
    Ws->set_option(websocket::stream_base::decorator(
        [](websocket::request_type& req) { req.set(http::field::user_agent, "Quildor"); }));
    std::string host =
        endpoint.Host.find(':') != std::string::npos ? "[" + endpoint.Host + "]" : endpoint.Host;
    uint16_t usual = endpoint.Secure ? 443 : 80;
    if (endpoint.Port != usual) host += ":" + std::to_string(endpoint.Port);
    std::string target = endpoint.Target.empty() ? "/" : endpoint.Target;
    Ws->async_handshake(host, target, [this, c](beast::error_code ec) {
        if (ec) return c->Finish(ec, "WebSocket handshake");
        if (Aborted.load()) return c->Finish(asio::error::operation_aborted, "connect");
        Open.store(true);
        c->Finish({});
    });
}

} // namespace Quildor::Engine
