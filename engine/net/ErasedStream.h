#pragma once
// For the network code's own units and the test fixtures' servers only: it carries Boost.Beast
// and Boost.Asio, which the rest of the game never sees.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/core/tcp_stream.hpp>

struct ssl_st;

namespace Quildor::Engine {

// A completion handler of any type behind one type, so that the stream operations below are
// compiled once whatever handler Beast's composed operations hand them. It completes through the
// stream's executor.
template <class... Args>
class ErasedHandler {
public:
    using executor_type = boost::asio::any_io_executor;

    template <class Handler>
    ErasedHandler(executor_type executor, Handler&& handler)
        : executor(std::move(executor)),
          call(std::make_unique<Holder<std::decay_t<Handler>>>(std::forward<Handler>(handler))) {}

    executor_type get_executor() const noexcept { return executor; }

    void operator()(Args... args) {
        auto once = std::move(call);
        once->Call(std::move(args)...);
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void Call(Args... args) = 0;
    };
    template <class H>
    struct Holder final : Base {
        template <class From>
        explicit Holder(From&& from) : Wrapped(std::forward<From>(from)) {}
        void Call(Args... args) override { std::move(Wrapped)(std::move(args)...); }
        H Wrapped;
    };

    executor_type executor;
    std::unique_ptr<Base> call;
};

// A byte stream that is plain TCP or TLS over TCP behind one type. Beast's WebSocket and HTTP
// operations are templates over the stream and the handler; over this one type they are
// instantiated once instead of once per transport, which is most of what makes those units slow
// and large to compile. Meets Asio's AsyncStream requirements and Beast's teardown hooks.
class ErasedStream {
public:
    using executor_type = boost::asio::any_io_executor;
    using IoHandler = ErasedHandler<boost::beast::error_code, std::size_t>;
    using DoneHandler = ErasedHandler<boost::beast::error_code>;
    class Transport;

    // Plain TCP.
    explicit ErasedStream(boost::beast::tcp_stream tcp);
    // TLS over TCP; the context must outlive the stream.
    ErasedStream(boost::beast::tcp_stream tcp, boost::asio::ssl::context& tls);
    ErasedStream(ErasedStream&&) noexcept;
    ErasedStream& operator=(ErasedStream&&) noexcept;
    ~ErasedStream();

    executor_type get_executor() noexcept;
    bool Secure() const;
    // The TCP layer underneath: connecting, time-outs, socket options, closing.
    boost::beast::tcp_stream& Tcp();
    // The TLS session for peer checks; null when plain.
    ssl_st* TlsHandle();
    // The TLS handshake; fails at once when plain.
    void AsyncTlsHandshake(boost::asio::ssl::stream_base::handshake_type type, DoneHandler handler);

    template <class MutableBuffers, class Token>
    auto async_read_some(const MutableBuffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::beast::error_code, std::size_t)>(
            [this](auto handler, const MutableBuffers& b) {
                ReadSome({boost::asio::buffer_sequence_begin(b), boost::asio::buffer_sequence_end(b)},
                         IoHandler(get_executor(), std::move(handler)));
            },
            token, buffers);
    }

    template <class ConstBuffers, class Token>
    auto async_write_some(const ConstBuffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::beast::error_code, std::size_t)>(
            [this](auto handler, const ConstBuffers& b) {
                WriteSome({boost::asio::buffer_sequence_begin(b), boost::asio::buffer_sequence_end(b)},
                          IoHandler(get_executor(), std::move(handler)));
            },
            token, buffers);
    }

    // Beast's hooks, found by argument-dependent lookup: a WebSocket's time-out closes the socket,
    // and its close ends the TLS session before the TCP connection.
    friend void beast_close_socket(ErasedStream& stream) { stream.Close(); }
    template <class Handler>
    friend void async_teardown(boost::beast::role_type role, ErasedStream& stream, Handler&& handler) {
        stream.Teardown(role, DoneHandler(stream.get_executor(), std::forward<Handler>(handler)));
    }

private:
    void ReadSome(std::vector<boost::asio::mutable_buffer> buffers, IoHandler handler);
    void WriteSome(std::vector<boost::asio::const_buffer> buffers, IoHandler handler);
    void Teardown(boost::beast::role_type role, DoneHandler handler);
    void Close();

    std::unique_ptr<Transport> transport;
    bool secure = false;
};

} // namespace Quildor::Engine
