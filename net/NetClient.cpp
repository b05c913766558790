#include "net/NetClient.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/net/Uri.h"

namespace Quildor::Arena {

namespace {

Engine::WebSocketEndpoint EndpointOf(const std::string& url) {
    Engine::Uri uri;
    try {
        uri = Engine::Uri::Parse(url);
    } catch (const Engine::UriFormatError& e) {
        throw Engine::WebSocketError(std::string("bad server address: ") + e.what());
    }
    if (uri.Scheme != "ws" && uri.Scheme != "wss")
        throw Engine::WebSocketError("bad server address: the scheme must be ws or wss");
    std::string target = uri.Path.empty() ? "/" : uri.Path;
    if (!uri.Query.empty()) target += "?" + uri.Query;
    return Engine::WebSocketEndpoint{uri.Scheme == "wss", uri.Host, uri.Port, target};
}

} // namespace

NetClient::NetClient(std::string url, NetClientOptions options)
    : ws(Engine::WebSocketOptions{options.CaFile}) {
    receiver = Engine::NamedThread("net-receive",
                                   [this, url = std::move(url)]() mutable { ReceiveTask(std::move(url)); });
}

NetClient::~NetClient() {
    Dispose();
    if (receiver.Joinable()) receiver.Join();
    // The receiving thread starts the sender before it ends, so after the join it is settled.
    if (sender.Joinable()) sender.Join();
}

std::optional<std::string> NetClient::Error() const {
    if (!Closed()) return std::nullopt;
    return error;
}

void NetClient::Send(std::string line) {
    outbox.Add(std::move(line));
}

bool NetClient::TryReceive(std::string& line) {
    auto next = inbox.TryTake();
    if (!next) return false;
    line = std::move(*next);
    return true;
}

void NetClient::Abort() {
    ws.Abort();
    cts.request_stop();
}

void NetClient::Dispose() {
    cts.request_stop();
    ws.Abort();
}

void NetClient::ReceiveTask(std::string url) {
    std::stop_token stop = cts.get_token();
    try {
        ws.Connect(EndpointOf(url), stop);
        // Named before Open is raised, so that whoever sees Open sees the named thread.
        sender = Engine::NamedThread("net-send", [this, stop] { SendLoop(stop); });
        open.store(true, std::memory_order_release);
        std::vector<char> buffer(ReceiveBufferBytes);
        std::string message;
        bool closedByServer = false;
        while (ws.IsOpen() && !stop.stop_requested()) {
            auto frame = ws.Receive(buffer, stop);
            if (frame.Close) {
                closedByServer = true;
                break;
            }
            message.append(buffer.data(), frame.Bytes);
            if (frame.Last) {
                inbox.Add(std::move(message));
                message.clear();
            }
        }
        // Leaving the loop any other way means an abort or a stop slipped in between two receives.
        if (!closedByServer) error = "the connection was aborted";
    } catch (const std::exception& e) {
        error = e.what();
    }
    open.store(false, std::memory_order_release);
    closed.store(true, std::memory_order_release);
    outbox.Close();
}

void NetClient::SendLoop(std::stop_token stop) {
    try {
        while (auto line = outbox.Take(stop)) {
            if (!ws.IsOpen()) return;
            ws.SendText(*line, stop);
        }
    } catch (const std::exception&) {
        // The receiving side reports the broken connection; later lines are simply not sent.
    }
}

} // namespace Quildor::Arena
