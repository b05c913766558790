/*
 * Drives a real NetClient over loopback sockets against a server run inside the test process,
 * first in plain form and then over TLS. The fixtures' handlers run on the server's side: they
 * record the session and the received lines under mutexes and echo lines back, while the test's
 * thread polls the client with WaitUntil, since connecting, receiving and closing happen in the
 * background. A test normally gets an open client from Connected, acts on it or on the server's
 * session, waits for the effect, then checks Open, Closed, Error and the lines. An error is read
 * after Closed has become true, because it is the outcome of a finished connection.
 */
#include "net/NetClient.h"

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/WaitUntil.h"

namespace Quildor::Arena {
namespace {

using Quildor::Testing::LineHandlers;
using Quildor::Testing::LineSessionPtr;
using Quildor::Testing::LoopbackOptions;
using Quildor::Testing::LoopbackServer;
using Quildor::Testing::WaitUntil;

// Everything the server received, safe to read from the test's thread.
class Received {
public:
    // Runs on the server's thread while the test polls Count and Lines, so the vector is touched
    // under the lock alone.
    void Add(const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    }
    // Returns a copy made under the lock; a reference would let the caller read the vector while
    // Add may be reallocating it.
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex);
        return lines;
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex);
        return lines.size();
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

// Lines the client has received, waiting at most a few seconds for `count` of them.
std::vector<std::string> Take(NetClient& client, std::size_t count) {
    // The result of the wait is ignored on purpose of the callers' checks: after a time-out this
    // returns the lines that did arrive, so the comparison with the expected list fails and shows
    // them. Lines beyond the count stay in the client, which lets a later TryReceive prove that
    // nothing extra came. The size is tested before TryReceive, or one line too many would be
    // taken and lost.
    std::vector<std::string> lines;
    WaitUntil([&] {
        std::string line;
        while (lines.size() < count && client.TryReceive(line)) lines.push_back(line);
        return lines.size() >= count;
    });
    return lines;
}

// Threads of this process whose name is given (the kernel keeps 15 characters of it).
int ThreadsNamed(const std::string& name) {
    // Linux lists a process's threads as folders under /proc/self/task, with the thread's name in
    // the file comm. A failure to open the list gives -1, which matches neither the 0 nor the 1
    // the callers expect. A thread that ends during the scan leaves the value empty and is not
    // counted.
    int n = 0;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) return -1;
    while (dirent* entry = readdir(dir)) {
        // Skips the entries for the folder itself and its parent; thread folders are named by
        // number.
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string value;
        std::getline(comm, value);
        if (value == name) ++n;
    }
    closedir(dir);
    return n;
}

// Plain-text fixture: keeps the latest session, records the lines the server gets, and answers
// those that ask for an echo.
class NetClientTest : public ::testing::Test {
protected:
    NetClientTest() {
        server.SetLineHandlers(LineHandlers{[this](const LineSessionPtr& s) {
                                                std::lock_guard lock(sessionMutex);
                                                session = s;
                                            },
                                            [this](const LineSessionPtr& s, const std::string& line) {
                                                received.Add(line);
                                                if (line.rfind("echo ", 0) == 0) s->Send(line.substr(5));
                                            },
                                            nullptr});
    }

    LineSessionPtr Session() {
        std::lock_guard lock(sessionMutex);
        return session;
    }

    // Waits for both ends, because the client can be open before the server's handler has stored
    // the session, and tests use Session() straight away. The check is EXPECT because ASSERT can't
    // be used in a function that returns a value; on a time-out the unopened client is still
    // returned.
    std::unique_ptr<NetClient> Connected() {
        auto client = std::make_unique<NetClient>(server.PlayUrl());
        EXPECT_TRUE(WaitUntil([&] { return client->Open() && Session() != nullptr; }));
        return client;
    }

    // Declared before the server, so that they outlive it: its thread writes them until it is joined.
    Received received;
    std::mutex sessionMutex;
    LineSessionPtr session;
    LoopbackServer server;
};

// The fifty lines go out without waiting for answers, so comparing the whole list checks order in
// both directions. Each ends in a three-byte UTF-8 character, and the last TryReceive shows that
// no extra line followed.
TEST_F(NetClientTest, LinesTravelInOrderBothWays) {
    auto client = Connected();
    EXPECT_FALSE(client->Closed());
    EXPECT_EQ(client->Error(), std::nullopt);
    std::vector<std::string> sent;
    for (int i = 0; i < 50; ++i) {
        sent.push_back("line " + std::to_string(i) + " \xE7\x8B\x90");
        client->Send("echo " + sent.back());
    }
    EXPECT_EQ(Take(*client, sent.size()), sent);
    std::string none;
    EXPECT_FALSE(client->TryReceive(none));
}

TEST_F(NetClientTest, EachMessageBecomesOneLineHoweverItIsFramed) {
    // The length is 17 bytes over three full buffers, so the message can't fit one receive and
    // doesn't end on a buffer boundary. The three bytes replaced start at the buffer's last index:
    // one falls at the end of the first full buffer and two at the start of the next. The last
    // case cuts the text at byte 70000, and substr throws if the text is shorter than that, which
    // matters if the buffer constant is made smaller.
    std::string big(3 * NetClient::ReceiveBufferBytes + 17, 'a');
    big.replace(NetClient::ReceiveBufferBytes - 1, 3, "\xE2\x82\xAC"); // a euro sign across the first receive
    struct Case {
        const char* Name;
        std::vector<std::string> Parts;
        std::string Line;
    } cases[] = {
        {"one frame", {"tick 5 -"}, "tick 5 -"},
        {"three fragments", {"tick ", "12 0,3,", "4,5"}, "tick 12 0,3,4,5"},
        {"a two-byte character split across fragments", {"emote 1 caf\xC3", "\xA9"}, "emote 1 caf\xC3\xA9"},
        {"a four-byte character split three ways", {"x \xF0\x9F", "\x8F", "\xAE y"}, "x \xF0\x9F\x8F\xAE y"},
        {"an empty fragment in the middle", {"pe", "", "er"}, "peer"},
        {"an empty message", {""}, ""},
        {"longer than the receive buffer", {big}, big},
        {"longer than the buffer, in fragments", {big.substr(0, 70000), big.substr(70000)}, big},
    };
    auto client = Connected();
    // The cases share one connection, so bytes left over from one message would spoil the line of
    // the next. The empty message must also arrive, as an empty line, or the count falls short.
    for (const auto& c : cases) Session()->SendFragments(c.Parts);
    auto lines = Take(*client, std::size(cases));
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].Line) << cases[i].Name;
}

TEST_F(NetClientTest, AddressesThatCannotBeUsedEndAtOnceWithAnError) {
    // Starting a server and destroying it yields a port that was just free and has no listener, so
    // connecting to it is refused.
    uint16_t deadPort = 0;
    {
        LoopbackServer gone;
        deadPort = gone.Port();
    }
    struct Case {
        std::string Url;
        const char* Error;
    } cases[] = {
        {"", "bad server address"},
        {"not an address", "bad server address"},
        {"ws:///play", "bad server address"},
        {"ws://127.0.0.1:70000/play", "bad server address"},
        {"http://127.0.0.1:" + std::to_string(server.Port()) + "/play", "the scheme must be ws or wss"},
        {"ws://127.0.0.1:" + std::to_string(deadPort) + "/play", "Connection refused"},
    };
    for (const auto& c : cases) {
        NetClient client(c.Url);
        // Waits even for addresses that fail to parse, so the table can mix them with the refused
        // connection, whose result comes from the network.
        ASSERT_TRUE(WaitUntil([&] { return client.Closed(); })) << c.Url;
        EXPECT_FALSE(client.Open()) << c.Url;
        ASSERT_TRUE(client.Error().has_value()) << c.Url;
        EXPECT_NE(client.Error()->find(c.Error), std::string::npos) << c.Url << ": " << *client.Error();
        client.Send("dropped"); // no effect, no failure
    }
}

TEST_F(NetClientTest, LinesReceivedBeforeTheServerClosedStayReadable) {
    auto client = Connected();
    Session()->Send("end 0 1");
    Session()->Send("reward 30 100 - 1030");
    Session()->Close();
    // Waiting for the close before reading is the point: both lines must still be in the client's
    // queue when the connection has ended.
    ASSERT_TRUE(WaitUntil([&] { return client->Closed(); }));
    EXPECT_FALSE(client->Open());
    EXPECT_EQ(client->Error(), std::nullopt) << "a close by the server is not a failure";
    client->Send("hash 100 0000000000000000"); // dropped silently
    EXPECT_EQ(Take(*client, 2), (std::vector<std::string>{"end 0 1", "reward 30 100 - 1030"}));
    std::string none;
    EXPECT_FALSE(client->TryReceive(none));
}

TEST_F(NetClientTest, AbortAndALostConnectionEndWithAnError) {
    struct Case {
        const char* Name;
        std::function<void(NetClient&, const LineSessionPtr&)> Cut;
    } cases[] = {
        {"abort", [](NetClient& c, const LineSessionPtr&) { c.Abort(); }},
        {"dropped by the server", [](NetClient&, const LineSessionPtr& s) { s->Drop(); }},
    };
    for (const auto& c : cases) {
        auto client = Connected();
        auto s = Session();
        // One line is passed through first, which shows that the connection works before it is cut
        // and that the session belongs to this client.
        s->Send("tick 0 -");
        ASSERT_EQ(Take(*client, 1).size(), 1u) << c.Name;
        c.Cut(*client, s);
        ASSERT_TRUE(WaitUntil([&] { return client->Closed(); })) << c.Name;
        EXPECT_FALSE(client->Open()) << c.Name;
        EXPECT_TRUE(client->Error().has_value()) << c.Name;
        client->Abort(); // again, after the end: harmless
        // Forgets the old session, or Connected in the next round would find it and return before
        // the new one is stored, and the cut would hit the wrong connection.
        std::lock_guard lock(sessionMutex);
        session = nullptr;
    }
}

TEST_F(NetClientTest, DisposeIsSafeInEveryState) {
    // Connecting: the server takes the TCP connection but never answers the handshake.
    server.SetStalled(true);
    auto connecting = std::make_unique<NetClient>(server.PlayUrl());
    // A client in the middle of a handshake shows no state to wait for, so a short pause gives it
    // time to get there.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(connecting->Open());
    connecting->Dispose();
    EXPECT_TRUE(WaitUntil([&] { return connecting->Closed(); }));
    // Must come before the next Connected, whose handshake would otherwise stay unanswered until
    // the wait ran out.
    server.SetStalled(false);

    auto open = Connected();
    auto ended = Connected();
    ended->Abort();
    ASSERT_TRUE(WaitUntil([&] { return ended->Closed(); }));
    NetClient badAddress("::");
    ASSERT_TRUE(WaitUntil([&] { return badAddress.Closed(); }));

    // Covers four states: disposed while connecting, open, aborted, and ended by a bad address.
    // Dispose is called twice on each, and the first client has had one call already.
    for (NetClient* c : {connecting.get(), open.get(), ended.get(), &badAddress}) {
        EXPECT_NO_THROW(c->Dispose());
        EXPECT_NO_THROW(c->Dispose());
        EXPECT_TRUE(WaitUntil([&] { return c->Closed(); }));
        c->Send("after dispose");
        std::string line;
        EXPECT_FALSE(c->TryReceive(line));
    }
}

TEST_F(NetClientTest, NoThreadOutlivesTheClient) {
    {
        auto client = Connected();
        // Read while a single client exists, so each of its two threads is counted once. Both
        // names fit in the kernel's 15 characters; a longer one would be cut and never match.
        EXPECT_EQ(ThreadsNamed("net-send"), 1);
        EXPECT_EQ(ThreadsNamed("net-receive"), 1);
        {
            NetClient second(server.PlayUrl()); // destroyed while still connecting
        }
    }
    // Counted with no wait, so the destructors must have ended their threads before returning,
    // including those of the client that was still connecting. The fixture's server is still
    // running here, so its threads must not use these names.
    EXPECT_EQ(ThreadsNamed("net-send"), 0);
    EXPECT_EQ(ThreadsNamed("net-receive"), 0);
}

TEST_F(NetClientTest, SendAndTryReceiveReturnAtOnceWhileTheServerIsStalled) {
    // Lines queued while the server hangs in the handshake go out, in order, once it is open.
    server.SetStalled(true);
    NetClient client(server.PlayUrl());
    client.Send("hello 1 s");
    client.Send("join Player 0,1,2,3,4,5,6,7 - 1");
    std::string line;
    EXPECT_FALSE(client.TryReceive(line));
    EXPECT_FALSE(client.Open());
    server.SetStalled(false);
    // The lines were queued before the handshake was answered; both arriving shows that the queue
    // outlives the connecting phase.
    ASSERT_TRUE(WaitUntil([&] { return received.Count() == 2; }));
    EXPECT_EQ(received.Lines()[1], "join Player 0,1,2,3,4,5,6,7 - 1");

    // Open, but the server reads nothing: far more than the socket buffers hold is queued, and
    // every call returns (a blocking call would hang here).
    server.SetStalled(true);
    const std::string payload(64 * 1024, 'p');
    // 300 payloads of 65,536 bytes come to about 19.7 million bytes.
    const int count = 300;
    for (int i = 0; i < count; ++i) client.Send(std::to_string(i) + " " + payload);
    EXPECT_FALSE(client.TryReceive(line));
    EXPECT_TRUE(client.Open());
    server.SetStalled(false);
    ASSERT_TRUE(WaitUntil([&] { return received.Count() == 2 + count; }));
    auto lines = received.Lines();
    // The two lines sent during the handshake hold indexes 0 and 1, so payload i is at 2 + i.
    // ASSERT stops at the first mismatch instead of printing hundreds of large lines.
    for (int i = 0; i < count; ++i) ASSERT_EQ(lines[2 + i], std::to_string(i) + " " + payload);
}

TEST_F(NetClientTest, AServerThatFallsSilentAfterTheHandshakeEndsTheConnection) {
    // Stalled, the server takes the one line below and then reads nothing: no lines and no
    // answers to pings, as a hung or vanished server. The connection's idle time-out (10 s, with
    // a ping halfway) ends it with an error, so that the online flow can reconnect.
    auto client = Connected();
    server.SetStalled(true);
    client->Send("hello 1 s");
    ASSERT_TRUE(WaitUntil([&] { return received.Count() == 1; }));
    EXPECT_TRUE(client->Open());
    // Needs its own limit, as the 10 s idle time-out is longer than the few seconds WaitUntil
    // allows by default.
    ASSERT_TRUE(WaitUntil([&] { return client->Closed(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(client->Open());
    ASSERT_TRUE(client->Error().has_value());
    EXPECT_NE(client->Error()->find("did not answer in time"), std::string::npos) << *client->Error();
}

// TLS fixture: the server presents a certificate made for the test, and its authority's
// certificate is written to a file a client can be pointed at. Members are initialised in the
// order they are declared, so the folder and certificate must stay above caFile and server, which
// are built from them.
class SecureNetClientTest : public ::testing::Test {
protected:
    SecureNetClientTest()
        : certificate(Quildor::Testing::TestCertificate::Make()),
          caFile(folder.Write("ca.pem", certificate.CaPem).string()),
          server(LoopbackOptions{certificate.ServerCertificatePem, certificate.ServerKeyPem}) {
        server.SetLineHandlers(LineHandlers{
            nullptr, [](const LineSessionPtr& s, const std::string& line) { s->Send(line); }, nullptr});
    }

    Quildor::Testing::TempFolder folder;
    Quildor::Testing::TestCertificate certificate;
    std::string caFile;
    LoopbackServer server;
};

TEST_F(SecureNetClientTest, TrustedByOptionOrByTheCertificateFileVariable) {
    for (bool byVariable : {false, true}) {
        // OpenSSL reads this variable to find its default certificate file. The option is left
        // empty in this round, so the variable alone has to make the connection succeed.
        if (byVariable) setenv("SSL_CERT_FILE", caFile.c_str(), 1);
        NetClient client(server.PlayUrl(), NetClientOptions{byVariable ? "" : caFile});
        // Also stops on Closed, so a refused certificate fails at once with its error instead of
        // using up the wait.
        EXPECT_TRUE(WaitUntil([&] { return client.Open() || client.Closed(); }));
        // Cleared before the ASSERT, which can leave the test early; a variable left set would
        // make the next test's client accept the server.
        if (byVariable) unsetenv("SSL_CERT_FILE");
        ASSERT_TRUE(client.Open()) << client.Error().value_or("");
        client.Send("ping 42");
        EXPECT_EQ(Take(client, 1), std::vector<std::string>{"ping 42"});
    }
}

// With neither the option nor the variable set, the test's authority is unknown to the client, so
// it must end without ever being open.
TEST_F(SecureNetClientTest, UntrustedCertificateIsRefusedWithAClearError) {
    NetClient client(server.PlayUrl());
    ASSERT_TRUE(WaitUntil([&] { return client.Closed(); }));
    EXPECT_FALSE(client.Open());
    ASSERT_TRUE(client.Error().has_value());
    EXPECT_NE(client.Error()->find("the server's certificate is not trusted"), std::string::npos)
        << *client.Error();
}

} // namespace
} // namespace Quildor::Arena
