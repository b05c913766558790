#pragma once
// The WebSocket client's state, shared by its units (WebSocket.cpp: the calls and the transfer of
// messages; WebSocketConnect.cpp: resolving, connecting and the handshakes).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "engine/net/ErasedStream.h"
#include "engine/net/WebSocket.h"

namespace Quildor::Engine {

struct WebSocket::Impl {
    using Stream = boost::beast::websocket::stream<ErasedStream>;

    // The outcome of one operation, handed from the socket's thread to the caller waiting for it.
    struct Completion {
        std::mutex Mutex;
        std::condition_variable Done;
        bool Finished = false;
        boost::beast::error_code Error;
        std::size_t Bytes = 0;
        bool Last = false;
        std::string Stage;  // what was being done when it failed
        std::string Detail; // a better text than the error code's, when there is one

        void Finish(boost::beast::error_code error, std::string stage = {}, std::size_t bytes = 0,
                    bool last = false, std::string detail = {});
    };
    using CompletionPtr = std::shared_ptr<Completion>;

    WebSocketOptions Options;
    boost::asio::io_context Io;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> Work;
    boost::asio::ssl::context Tls{
        boost::asio::ssl::context::tls_client}; // set up by the first secure Connect
    std::string TlsProblem; // why the trusted certificates could not be set up, if they could not
    boost::asio::ip::tcp::resolver Resolver;
    std::unique_ptr<Stream> Ws; // made by Connect
    std::atomic<bool> Open{false};
    std::atomic<bool> Aborted{false};
    std::thread Thread;

    explicit Impl(WebSocketOptions options);
    ~Impl();

    void AbortNow() noexcept;
    void Wait(Completion& c, std::stop_token stop);
    std::string Describe(const Completion& c) const;

    // Run on the socket's thread.
    void StartConnect(const WebSocketEndpoint& endpoint, const CompletionPtr& c);
    void StartReceive(std::span<char> buffer, const CompletionPtr& c);
    void StartSend(std::string_view text, const CompletionPtr& c);

private:
    void SetUpTls();
    void ConnectTo(std::vector<boost::asio::ip::tcp::endpoint> to, const WebSocketEndpoint& endpoint,
                   const CompletionPtr& c);
    void Upgrade(const WebSocketEndpoint& endpoint, const CompletionPtr& c);
};

} // namespace Quildor::Engine
