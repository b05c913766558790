/*
 * Runs a client WebSocket against a loopback server that each test creates for itself, and checks
 * what arrives, how a connection ends and what a failure says. At turns the server into an
 * endpoint, the line handlers decide what the server does with a session or a line, and
 * ReadMessage joins the received pieces again. Handlers have to be in place before the client
 * sends the line they answer. Receive blocks, so tests that must end a waiting receive run it
 * through std::async and bound the wait from the test's own thread.
 */
#include "engine/net/WebSocket.h"

#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCertificate.h"

namespace Quildor::Engine {
namespace {

using Testing::LineHandlers;
using Testing::LineSessionPtr;
using Testing::LoopbackOptions;
using Testing::LoopbackServer;

// Security and port are read from the server, so the same call suits plain and TLS servers. Tests
// override the target to be turned away at the handshake, and the host to choose the name the
// certificate is checked against.
WebSocketEndpoint At(const LoopbackServer& server, std::string target = "/play",
                     std::string host = "127.0.0.1") {
    return WebSocketEndpoint{server.Secure(), std::move(host), server.Port(), std::move(target)};
}

// Collects one whole message, frame by frame, into text and the sizes of its frames.
struct Message {
    std::string Text;
    // One entry per Receive call, not per frame on the wire: a frame larger than the buffer gives
    // several entries. The entries add up to Text.size().
    std::vector<std::size_t> Frames;
};

// The buffer is reused, so its bytes are appended before the next Receive overwrites them. A close
// in the middle of a message throws instead of returning half a text, and the cap of 10000 pieces
// turns an endless message into a failure. The empty stop token can never request a stop.
Message ReadMessage(WebSocket& ws, std::size_t bufferSize = 65536) {
    Message m;
    std::vector<char> buffer(bufferSize);
    for (int i = 0; i < 10000; ++i) {
        auto frame = ws.Receive(buffer, {});
        if (frame.Close) throw WebSocketError("closed");
        m.Text.append(buffer.data(), frame.Bytes);
        m.Frames.push_back(frame.Bytes);
        if (frame.Last) return m;
    }
    throw WebSocketError("message too long");
}

// The server answers every session's first line with the parts the test chose.
void AnswerWith(LoopbackServer& server, std::vector<std::string> parts) {
    // The lambda captures its own copy of parts, because it runs when a line arrives, after this
    // function has returned and its parameter is gone.
    server.SetLineHandlers(LineHandlers{
        nullptr, [parts](const LineSessionPtr& s, const std::string&) { s->SendFragments(parts); }, nullptr});
}

TEST(WebSocketTest, TextRoundTripAndFramesAsTheServerWroteThem) {
    LoopbackServer server;
    server.SetLineHandlers(LineHandlers{
        nullptr, [](const LineSessionPtr& s, const std::string& line) { s->Send("echo " + line); }, nullptr});
    WebSocket ws;
    ws.Connect(At(server), {});
    EXPECT_TRUE(ws.IsOpen());
    ws.SendText("hello there", {});
    EXPECT_EQ(ReadMessage(ws).Text, "echo hello there");

    // "é" is two bytes; the second frame begins in the middle of it.
    AnswerWith(server, {"caf\xC3", "\xA9 au lait"});
    // The handlers were swapped on a live connection: the session opened under the echo handler
    // answers this line with the two fragments.
    ws.SendText("again", {});
    Message split = ReadMessage(ws);
    EXPECT_EQ(split.Text, "caf\xC3\xA9 au lait");
    // The first frame holds "caf" and the lead byte, 3 + 1 = 4; the second holds the trailing byte
    // and " au lait", 1 + 8 = 9. Receive must pass on both as they are, without waiting for a
    // whole character.
    EXPECT_EQ(split.Frames, (std::vector<std::size_t>{4, 9}));
}

TEST(WebSocketTest, MessageLargerThanTheBufferComesInSeveralPieces) {
    LoopbackServer server;
    std::string big(200000, 'x');
    // A different last byte makes a lost or misplaced tail visible in the comparison, which a run
    // of equal letters would show by length alone.
    big.back() = 'y';
    AnswerWith(server, {big});
    WebSocket ws;
    ws.Connect(At(server), {});
    ws.SendText("go", {});
    Message m = ReadMessage(ws, 65536);
    EXPECT_EQ(m.Text, big);
    // 200000 / 65536 is a little over 3, so at least four pieces are needed. More are allowed,
    // since a read may return less than a full buffer.
    EXPECT_GE(m.Frames.size(), 4u);
    for (std::size_t n : m.Frames) EXPECT_LE(n, 65536u);
}

TEST(WebSocketTest, ServerCloseIsReportedAsCloseNotFailure) {
    LoopbackServer server;
    // The first handler runs when the session opens, so the text and the close reach a client that
    // has sent nothing.
    server.SetLineHandlers(LineHandlers{[](const LineSessionPtr& s) {
                                            s->Send("bye");
                                            s->Close();
                                        },
                                        nullptr, nullptr});
    WebSocket ws;
    ws.Connect(At(server), {});
    EXPECT_EQ(ReadMessage(ws).Text, "bye");
    std::vector<char> buffer(64);
    // Receive is called directly because ReadMessage turns a close into an exception, which would
    // hide the difference this test is about.
    EXPECT_TRUE(ws.Receive(buffer, {}).Close);
    EXPECT_FALSE(ws.IsOpen());
}

TEST(WebSocketTest, ConnectFailuresCarryAReadableMessage) {
    uint16_t deadPort = 0;
    {
        // The inner block destroys this server before any connection is tried; just its port
        // number is kept, for the refused case.
        LoopbackServer gone;
        deadPort = gone.Port();
    }
    LoopbackServer server;
    // The cases fail at successive stages: the TCP connect, the upgrade request for a target the
    // server does not serve, and the TLS handshake, where the leading true asks for TLS from a
    // server made without a certificate. Expected is a part of the message, not the whole.
    struct Case {
        const char* Name;
        WebSocketEndpoint Endpoint;
        const char* Expected;
    } cases[] = {
        {"refused", {false, "127.0.0.1", deadPort, "/play"}, "connect: Connection refused"},
        {"not the play path", At(server, "/other"), "WebSocket handshake"},
        {"not a WebSocket server", {true, "127.0.0.1", server.Port(), "/play"}, "TLS handshake"},
    };
    for (const auto& c : cases) {
        WebSocket ws;
        try {
            ws.Connect(c.Endpoint, {});
            ADD_FAILURE() << c.Name << ": connected";
        } catch (const WebSocketError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos)
                << c.Name << ": " << e.what();
        }
        EXPECT_FALSE(ws.IsOpen()) << c.Name;
    }
}

TEST(WebSocketTest, AbortAndStopEndABlockedReceive) {
    LoopbackServer server;
    for (bool byStopToken : {false, true}) {
        WebSocket ws;
        ws.Connect(At(server), {});
        // Both ws and stop are declared before the future, so they are destroyed after it. The
        // future's destructor waits for the task, which uses them by reference.
        std::stop_source stop;
        // The launch policy matters: a deferred task would not start until get, and wait_for would
        // report deferred instead of timeout. The outcome comes back as a string so that the test
        // thread can compare it.
        auto receiving = std::async(std::launch::async, [&] {
            std::vector<char> buffer(64);
            try {
                ws.Receive(buffer, stop.get_token());
                return std::string("returned");
            } catch (const WebSocketError& e) {
                return std::string(e.what());
            }
        });
        // Nothing arrives, so the receive is waiting; either way of stopping must end it.
        EXPECT_EQ(receiving.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        if (byStopToken)
            stop.request_stop();
        else
            ws.Abort();
        ASSERT_EQ(receiving.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(receiving.get(), "the connection was aborted");
        EXPECT_FALSE(ws.IsOpen());
        EXPECT_THROW(ws.SendText("late", {}), WebSocketError);
    }
}

TEST(WebSocketTest, AbortBeforeConnectMakesConnectFail) {
    LoopbackServer server;
    WebSocket ws;
    // An abort is remembered even with no connection to cut, so one that comes just ahead of
    // Connect still wins.
    ws.Abort();
    EXPECT_THROW(ws.Connect(At(server), {}), WebSocketError);
    EXPECT_FALSE(ws.IsOpen());
}

TEST(WebSocketTest, TheLoopbackServerStopsByItselfWhenItsLifetimeIsOver) {
    LoopbackOptions options;
    options.Lifetime = std::chrono::milliseconds(300);
    LoopbackServer server(options);
    WebSocket ws;
    ws.Connect(At(server), {});
    // Nobody sends a close here, so the end of the connection has to surface as an exception and
    // not as a frame with Close set.
    std::vector<char> buffer(64);
    // The server cuts the connection at the end of its lifetime; the wait ends with a failure.
    EXPECT_THROW(ws.Receive(buffer, {}), WebSocketError);
    WebSocket late;
    EXPECT_THROW(late.Connect(At(server), {}), WebSocketError);
}

TEST(WebSocketTest, ASilentServerEndsTheConnectionAndAQuietOneDoesNot) {
    // The server answers pings only while it is reading: stalled, it takes the one line the test
    // sends and then reads nothing more, as a server that hangs or vanished would.
    struct Case {
        const char* Name;
        bool Silent;
    } cases[] = {{"silent: neither lines nor pongs", true}, {"quiet: no lines, but answers pings", false}};
    const auto idle = std::chrono::milliseconds(400);
    for (const auto& c : cases) {
        LoopbackServer server;
        server.SetLineHandlers(LineHandlers{nullptr,
                                            [](const LineSessionPtr& s, const std::string& line) {
                                                // "hello" gets no answer in either case, so the
                                                // pongs alone tell the quiet server from the silent
                                                // one.
                                                if (line == "wake") s->Send("awake");
                                            },
                                            nullptr});
        WebSocketOptions options;
        options.IdleTimeout = idle;
        WebSocket ws(options);
        ws.Connect(At(server), {});
        // Stalling starts after Connect, since the handshake needs a server that still reads and
        // answers.
        if (c.Silent) server.SetStalled(true);
        ws.SendText("hello", {});
        auto receiving = std::async(std::launch::async, [&] {
            try {
                return ReadMessage(ws).Text;
            } catch (const WebSocketError& e) {
                return std::string("failed: ") + e.what();
            }
        });
        // Well past the idle time: the quiet server's pongs keep the connection open meanwhile.
        auto waited = receiving.wait_for(idle * 4);
        // Without the abort, the failed ASSERT below would leave the test and the future's
        // destructor would block on a receive that nothing ends.
        if (c.Silent && waited != std::future_status::ready) ws.Abort(); // so that the wait ends
        if (c.Silent) {
            ASSERT_EQ(waited, std::future_status::ready) << c.Name;
            EXPECT_EQ(receiving.get(), "failed: receive: the server did not answer in time") << c.Name;
            EXPECT_FALSE(ws.IsOpen()) << c.Name;
        } else {
            EXPECT_EQ(waited, std::future_status::timeout) << c.Name;
            EXPECT_TRUE(ws.IsOpen()) << c.Name;
            // This sends from the test thread while the other thread is inside Receive on the same
            // socket; the pair must work side by side.
            if (ws.IsOpen()) ws.SendText("wake", {});
            ASSERT_EQ(receiving.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.Name;
            EXPECT_EQ(receiving.get(), "awake") << c.Name;
        }
    }
}

class SecureWebSocketTest : public ::testing::Test {
protected:
    // Holds the trust files for the whole test, as each Connect needs its file to be there still.
    Quildor::Testing::TempFolder folder;
};

TEST_F(SecureWebSocketTest, TrustedAuthorityConnectsAndOthersAreRefused) {
    // Each certificate comes with its own authority. Trusting otherName's authority while
    // connecting to misnamed by address therefore passes the trust check and fails on the host
    // alone, as that certificate lists no address.
    auto good = Quildor::Testing::TestCertificate::Make({"localhost"}, {"127.0.0.1"});
    auto otherName = Quildor::Testing::TestCertificate::Make({"elsewhere.test"}, {});
    auto caFile = folder.Write("ca.pem", good.CaPem).string();
    auto otherCaFile = folder.Write("other-ca.pem", otherName.CaPem).string();

    LoopbackServer server(LoopbackOptions{good.ServerCertificatePem, good.ServerKeyPem});
    LoopbackServer misnamed(LoopbackOptions{otherName.ServerCertificatePem, otherName.ServerKeyPem});
    server.SetLineHandlers(LineHandlers{
        nullptr, [](const LineSessionPtr& s, const std::string& line) { s->Send(line); }, nullptr});

    struct Case {
        const char* Name;
        std::string CaFile;
        WebSocketEndpoint Endpoint;
        const char* Failure; // nullptr: must connect
    } cases[] = {
        {"trusted, by address", caFile, At(server), nullptr},
        {"trusted, by name", caFile, At(server, "/play", "localhost"), nullptr},
        {"system store only", "", At(server), "the server's certificate is not trusted"},
        {"another authority", otherCaFile, At(server), "the server's certificate is not trusted"},
        {"certificate for another host", otherCaFile, At(misnamed), "address mismatch"},
        {"unreadable trust file", (folder.Path() / "missing.pem").string(), At(server), "could not be read"},
    };
    for (const auto& c : cases) {
        WebSocket ws(WebSocketOptions{c.CaFile});
        try {
            ws.Connect(c.Endpoint, {});
            EXPECT_EQ(c.Failure, nullptr) << c.Name << ": connected";
            ws.SendText("over tls", {});
            EXPECT_EQ(ReadMessage(ws).Text, "over tls") << c.Name;
        } catch (const WebSocketError& e) {
            // The null check must stop the test here: the next line passes Failure to find, which
            // may not be given a null pointer. It also catches a case that connected but then
            // failed to send or read.
            ASSERT_NE(c.Failure, nullptr) << c.Name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.Failure), std::string::npos) << c.Name << ": " << e.what();
        }
    }
}

} // namespace
} // namespace Quildor::Engine
