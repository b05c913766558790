/*
 * Hides whether a connection is plain TCP or TLS behind virtual calls. The constructor chooses the
 * transport for the stream's whole life, and the stream's methods forward to it. Reads and writes
 * arrive from the header's templates with their buffers gathered into vectors and their handlers
 * already erased, so the Asio and Beast operations are instantiated here against fixed types. For
 * TLS, the TCP layer has to be connected and the handshake completed before data flows.
 */
#include "engine/net/ErasedStream.h"

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/teardown.hpp>

namespace Quildor::Engine {

namespace asio = boost::asio;
namespace beast = boost::beast;

// The operations that differ by transport, in terms of erased handlers and buffer vectors because
// virtual functions cannot be templates.
class ErasedStream::Transport {
public:
    virtual ~Transport() = default;
    virtual executor_type Executor() = 0;
    virtual beast::tcp_stream& Tcp() = 0;
    virtual ssl_st* TlsHandle() = 0;
    virtual void TlsHandshake(asio::ssl::stream_base::handshake_type type, DoneHandler handler) = 0;
    virtual void ReadSome(std::vector<asio::mutable_buffer> buffers, IoHandler handler) = 0;
    virtual void WriteSome(std::vector<asio::const_buffer> buffers, IoHandler handler) = 0;
    virtual void Teardown(beast::role_type role, DoneHandler handler) = 0;
};

namespace {

using SecureStream = beast::ssl_stream<beast::tcp_stream>;

// One body serves both stream types; the branches on Stream are settled at compile time.
template <class Stream>
class TransportOf final : public ErasedStream::Transport {
public:
    template <class... From>
    explicit TransportOf(From&&... from) : stream(std::forward<From>(from)...) {}

    ErasedStream::executor_type Executor() override { return stream.get_executor(); }

    // For TLS this reaches through to the TCP stream underneath; for plain TCP it is the stream
    // itself.
    beast::tcp_stream& Tcp() override { return beast::get_lowest_layer(stream); }

    ssl_st* TlsHandle() override {
        // The branch must be if constexpr, since a plain tcp_stream has no native_handle and the
        // call would not compile.
        if constexpr (std::is_same_v<Stream, SecureStream>)
            return stream.native_handle();
        else
            return nullptr;
    }

    void TlsHandshake(asio::ssl::stream_base::handshake_type type,
                      ErasedStream::DoneHandler handler) override {
        if constexpr (std::is_same_v<Stream, SecureStream>) {
            stream.async_handshake(type, std::move(handler));
        } else {
            (void)type;
            // Posting makes the failure arrive after this call returns, as Asio callers expect,
            // instead of running the handler inside the initiating function.
            asio::post(stream.get_executor(), [handler = std::move(handler)]() mutable {
                handler(asio::error::operation_not_supported);
            });
        }
    }

    void ReadSome(std::vector<asio::mutable_buffer> buffers, ErasedStream::IoHandler handler) override {
        // The vector holds only views. The memory they point to belongs to the caller and must
        // stay valid until the handler runs.
        stream.async_read_some(buffers, std::move(handler));
    }

    void WriteSome(std::vector<asio::const_buffer> buffers, ErasedStream::IoHandler handler) override {
        stream.async_write_some(buffers, std::move(handler));
    }

    void Teardown(beast::role_type role, ErasedStream::DoneHandler handler) override {
        using beast::websocket::async_teardown;
        // An unqualified call, so argument-dependent lookup joins the using-declaration above and
        // overload resolution picks the teardown for this stream type.
        async_teardown(role, stream, std::move(handler));
    }

private:
    Stream stream;
};

} // namespace

ErasedStream::ErasedStream(beast::tcp_stream tcp)
    : transport(std::make_unique<TransportOf<beast::tcp_stream>>(std::move(tcp))) {}

ErasedStream::ErasedStream(beast::tcp_stream tcp, asio::ssl::context& tls)
    : transport(std::make_unique<TransportOf<SecureStream>>(std::move(tcp), tls)), secure(true) {}

// The moves and the destructor are defaulted here because the header only declares Transport, and
// unique_ptr needs the complete type to delete it. A moved-from stream has no transport, so it may
// only be assigned to or destroyed.
ErasedStream::ErasedStream(ErasedStream&&) noexcept = default;
ErasedStream& ErasedStream::operator=(ErasedStream&&) noexcept = default;
ErasedStream::~ErasedStream() = default;

ErasedStream::executor_type ErasedStream::get_executor() noexcept {
    return transport->Executor();
}

bool ErasedStream::Secure() const {
    return secure;
}

beast::tcp_stream& ErasedStream::Tcp() {
    return transport->Tcp();
}

ssl_st* ErasedStream::TlsHandle() {
    return transport->TlsHandle();
}

void ErasedStream::AsyncTlsHandshake(asio::ssl::stream_base::handshake_type type, DoneHandler handler) {
    transport->TlsHandshake(type, std::move(handler));
}

void ErasedStream::ReadSome(std::vector<asio::mutable_buffer> buffers, IoHandler handler) {
    transport->ReadSome(std::move(buffers), std::move(handler));
}

void ErasedStream::WriteSome(std::vector<asio::const_buffer> buffers, IoHandler handler) {
    transport->WriteSome(std::move(buffers), std::move(handler));
}

void ErasedStream::Teardown(beast::role_type role, DoneHandler handler) {
    transport->Teardown(role, std::move(handler));
}

void ErasedStream::Close() {
    // Passing an error code selects the overload that does not throw. The socket is closed
    // directly, with no TLS shutdown, and pending operations on it are cancelled.
    beast::error_code ignored;
    transport->Tcp().socket().close(ignored);
}

} // namespace Quildor::Engine
