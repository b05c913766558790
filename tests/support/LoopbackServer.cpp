// The loopback fixture's start, accepting, stopping and public calls. Its connections are in
// LoopbackHttpConnection.cpp and LoopbackWsConnection.cpp; Beast and Asio stay behind
// LoopbackServer.h.
#include "tests/support/LoopbackServer.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

#include <boost/asio/post.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include "engine/core/Log.h"
#include "tests/support/LoopbackServerState.h"

namespace Quildor::Testing {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// A repeating timer that keeps itself alive: the pending wait holds a shared_ptr to it. It is
// freed once the callback returns false or throws, or the wait is cancelled.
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
                LoopbackNote(std::string("timer failed: ") + e.what());
            }
            // Re-armed only after f has returned, so calls never overlap and the real gap is the
            // period plus the time f took.
            if (again) self->Schedule();
        });
    }
    std::shared_ptr<asio::steady_timer> Timer;

private:
    std::chrono::milliseconds period;
    std::function<bool()> f;
};

} // namespace

void LoopbackNote(const std::string& what) {
    Engine::Log("Quildor loopback: " + what);
}

ServerState::ServerState(LoopbackOptions options) : Options(std::move(options)) {
    // One PEM text without the other leaves Tls empty, and the server then speaks plain TCP.
    if (!Options.CertificatePem.empty() && !Options.PrivateKeyPem.empty()) {
        Tls.emplace(ssl::context::tls_server);
        Tls->use_certificate_chain(asio::buffer(Options.CertificatePem));
        Tls->use_private_key(asio::buffer(Options.PrivateKeyPem), ssl::context::pem);
    }
    // Port 0 lets the system pick a free port. The number is read back into BoundPort below, so
    // Port() needs no access to the acceptor.
    tcp::endpoint at(asio::ip::make_address("127.0.0.1"), 0);
    Acceptor.open(at.protocol());
    Acceptor.set_option(asio::socket_base::reuse_address(true));
    Acceptor.bind(at);
    Acceptor.listen();
    BoundPort = Acceptor.local_endpoint().port();
    Lifetime.expires_after(Options.Lifetime);
    Lifetime.async_wait([this](beast::error_code ec) {
        if (ec) return;
        LoopbackNote("lifetime over on port " + std::to_string(BoundPort) + "; stopping");
        StopHere();
    });
    // The accept and the lifetime wait are both pending before the thread starts, because run()
    // returns as soon as it has no work left.
    Accept();
    Thread = std::thread([this] {
        // An exception that leaves a handler also leaves run(); the loop enters it again, so one
        // failed handler does not end the server. A normal return ends the thread.
        for (;;) {
            try {
                Io.run();
                return;
            } catch (const std::exception& e) {
                LoopbackNote(std::string("handler failed: ") + e.what());
            }
        }
    });
    ThreadId = Thread.get_id();
}

// The server's thread cannot join itself, so a call from a handler stops in place. From another
// thread the work is posted, since Live and Timers belong to the server's thread, and join waits
// for it. If the lifetime has already ended run(), join simply returns.
void ServerState::Stop() {
    if (std::this_thread::get_id() == ThreadId) return StopHere();
    if (Thread.joinable()) {
        asio::post(Io, [this] { StopHere(); });
        Thread.join();
    }
}

void ServerState::Accept() {
    Acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (!Stopped.load() && Acceptor.is_open()) Accept();
            return;
        }
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        // With MaxConnections 64, a connection that arrives while 64 are live is closed without a
        // reply.
        if (Live.size() >= Options.MaxConnections) {
            socket.close(ignored);
        } else if (Tls) {
            StartHttpConnection(*this, Engine::ErasedStream(beast::tcp_stream(std::move(socket)), *Tls));
        } else {
            StartHttpConnection(*this, Engine::ErasedStream(beast::tcp_stream(std::move(socket))));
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
    // Loops over a copy, so a connection that left Live during its Cut could not invalidate the
    // iteration.
    auto live = Live;
    for (auto& c : live) c->Cut();
    Io.stop();
}

struct LoopbackServer::Impl : ServerState {
    using ServerState::ServerState;
};

LoopbackServer::LoopbackServer() : LoopbackServer(LoopbackOptions{}) {}

LoopbackServer::LoopbackServer(LoopbackOptions options) : impl(std::make_unique<Impl>(std::move(options))) {}

// Defined here, where Impl is complete, as unique_ptr needs; ~ServerState then calls Stop.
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
    // LinesNow copies the shared_ptr under the same lock and the hook is called outside it, so a
    // hook that is running survives being replaced.
    std::lock_guard lock(impl->HandlersMutex);
    impl->Lines = std::make_shared<const LineHandlers>(std::move(handlers));
}

void LoopbackServer::SetStalled(bool stalled) {
    impl->Stalled.store(stalled);
    if (!stalled) {
        // Posted because Live and each connection's paused state belong to the server's thread.
        // The flag is cleared first; otherwise a resumed connection would pause again at once.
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
            LoopbackNote(std::string("posted function failed: ") + e.what());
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
