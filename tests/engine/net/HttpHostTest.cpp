/*
 * Runs HttpHost against a small server on the loopback address and checks what goes over the wire
 * and what comes back to the callbacks. The request's path tells the server how to answer: with a
 * status, late, with a body of a given size, or with an echo. Start puts a request in flight, and
 * its callback runs later, inside Poll or RunUntilIdle on the calling thread. The server answers
 * on its own thread and records the requests it sees, so that record is shared under a mutex.
 */
#include "engine/net/HttpHost.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/ClosedPort.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"

namespace Quildor::Engine {
namespace {

using Quildor::Testing::ClosedPort;

class HttpHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.SetHttpHandler([this](const Quildor::Testing::HttpRequest& request) {
            {
                // The inner block ends the lock before the reply is made, so building a large body
                // does not hold up Seen.
                std::lock_guard lock(mutex);
                seen.push_back(request);
            }
            if (request.Target.starts_with("/status/")) {
                // The prefix is 8 characters long, so "/status/404" leaves "404"; std::stoi throws
                // if no number follows.
                return Quildor::Testing::HttpReply{std::stoi(request.Target.substr(8)),
                                                   "{\"error\":\"refused\"}"};
            }
            // Late enough to outlast the 200 ms time-out and the short waits of the tests that ask
            // for it.
            if (request.Target == "/slow")
                return Quildor::Testing::HttpReply{200, "late", "text/plain", 2000};
            // "/length/<n>": a body of n bytes with its length announced; "/chunked/<n>": the same
            // streamed in chunks, no length announced.
            if (request.Target.starts_with("/length/")) {
                return Quildor::Testing::HttpReply{
                    200, std::string(std::stoull(request.Target.substr(8)), 'x'), "text/plain"};
            }
            if (request.Target.starts_with("/chunked/")) {
                Quildor::Testing::HttpReply reply{200, "0123456789abcdef", "text/plain"};
                // The prefix is 9 characters long. The total is given as a number, so even four
                // times the cap needs no string of that size here.
                reply.StreamBytes = std::stoull(request.Target.substr(9));
                return reply;
            }
            return Quildor::Testing::HttpReply{200, "echo:" + request.Body, "text/plain"};
        });
    }

    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + std::string(path);
    }

    // Returns a copy made under the lock, so a test can walk it while the server's thread goes on
    // recording.
    std::vector<Quildor::Testing::HttpRequest> Seen() {
        std::lock_guard lock(mutex);
        return seen;
    }

    // Declared before the server, so that they outlive it: its thread writes them until it is joined.
    std::mutex mutex;
    std::vector<Quildor::Testing::HttpRequest> seen;
    Quildor::Testing::LoopbackServer server;
    // Declared last and so destroyed first: requests still in flight are dropped while the server
    // and the record exist.
    HttpHost host;
};

TEST_F(HttpHostTest, RequestsCarryExactlyTheirMethodHeadersAndBody) {
    struct Case {
        const char* method;
        std::optional<std::string> body;
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<std::string> contentType;
    };
    // A POST without a content type must arrive without one, so a client that fills in a default
    // fails here. A missing body and an empty one both reach the server as an empty body.
    const Case cases[] = {
        {"GET", std::nullopt, {{"Authorization", "Bearer a:b"}}, std::nullopt},
        {"POST", std::nullopt, {}, std::nullopt},
        {"POST",
         std::string("{\"name\":\"Player\"}"),
         {{"Content-Type", "application/json"}},
         "application/json"},
        {"POST", std::string(), {}, std::nullopt},
    };
    std::vector<HttpResponse> responses;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        HttpRequest request;
        request.Method = cases[i].method;
        request.Url = Url("/echo/" + std::to_string(i) + "?x=1");
        request.Body = cases[i].body;
        request.Headers = cases[i].headers;
        // The request dies at the end of this turn of the loop, before RunUntilIdle, so the host
        // cannot rely on the caller's object after Start returns.
        host.Start(request, [&](const HttpResponse& r) { responses.push_back(r); });
    }
    EXPECT_TRUE(responses.empty()); // never inside Start
    ASSERT_TRUE(host.RunUntilIdle());
    ASSERT_EQ(responses.size(), std::size(cases));
    for (const HttpResponse& r : responses) {
        EXPECT_TRUE(r.Completed);
        EXPECT_EQ(r.Status, 200);
        EXPECT_TRUE(r.Error.empty());
    }

    const auto requests = Seen();
    // An equal count also rules out a request sent twice.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Completion order is not promised; find each request by its path.
        const std::string target = "/echo/" + std::to_string(i) + "?x=1";
        const auto found =
            std::find_if(requests.begin(), requests.end(),
                         [&](const Quildor::Testing::HttpRequest& r) { return r.Target == target; });
        ASSERT_NE(found, requests.end()) << target;
        EXPECT_EQ(found->Method, c.method) << target;
        EXPECT_EQ(found->Body, c.body.value_or("")) << target;
        EXPECT_EQ(found->Header("Content-Type"), c.contentType) << target;
        // Only the first case sets this header; it must not leak into the requests that run beside
        // it.
        EXPECT_EQ(found->Header("Authorization").has_value(), i == 0) << target;
        EXPECT_FALSE(found->Header("Expect")) << target;
    }
}

TEST_F(HttpHostTest, StatusesOfFourHundredAndMoreCompleteWithTheStatusLine) {
    std::vector<HttpResponse> responses;
    for (const char* path : {"/status/404", "/status/500", "/status/301"}) {
        HttpRequest request;
        request.Url = Url(path);
        host.Start(request, [&](const HttpResponse& r) { responses.push_back(r); });
    }
    ASSERT_TRUE(host.RunUntilIdle());
    ASSERT_EQ(responses.size(), 3u);
    // Completions come in any order; sorting by status gives the fixed order 301, 404, 500 for the
    // checks below.
    std::sort(responses.begin(), responses.end(), [](auto& a, auto& b) { return a.Status < b.Status; });
    EXPECT_EQ(responses[0].Status, 301); // redirects are not followed
    EXPECT_TRUE(responses[0].Error.empty());
    EXPECT_EQ(responses[1].Error, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(responses[2].Error, "HTTP/1.1 500 Internal Server Error");
    // Completed means that a whole reply arrived, not that the server agreed: a 404 has its error
    // text and keeps its body.
    for (const HttpResponse& r : responses) {
        EXPECT_TRUE(r.Completed);
        EXPECT_EQ(r.Body, "{\"error\":\"refused\"}");
    }
}

TEST_F(HttpHostTest, FailedTransfersSayWhy) {
    struct Case {
        const char* name;
        std::string url;
        std::chrono::milliseconds timeout;
        const char* words;
    };
    // The words are fragments of the expected message, so the rest of its wording is free.
    const Case cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", std::chrono::seconds(5),
         "Couldn't connect"},
        {"time-out", Url("/slow"), std::chrono::milliseconds(200), "timed out"},
        {"other scheme", "file:///etc/hostname", std::chrono::seconds(5), "not supported"},
        {"malformed", "http://[::1/", std::chrono::seconds(5), "URL"},
    };
    for (const Case& c : cases) {
        HttpRequest request;
        request.Url = c.url;
        request.Timeout = c.timeout;
        // Counted afresh for each case, so a failure that is reported twice, or not at all, shows
        // up.
        int calls = 0;
        HttpResponse response;
        host.Start(request, [&](const HttpResponse& r) {
            ++calls;
            response = r;
        });
        // The wait is longer than each request's own time-out, so "timed out" comes from the
        // request and not from this call giving up.
        ASSERT_TRUE(host.RunUntilIdle(std::chrono::seconds(10))) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_FALSE(response.Completed) << c.name;
        // No reply arrived, so there is no status to pass on.
        EXPECT_EQ(response.Status, 0) << c.name;
        EXPECT_NE(response.Error.find(c.words), std::string::npos) << c.name << ": " << response.Error;
    }
}

TEST_F(HttpHostTest, AReplyBodyPastTheCapAbortsTheTransfer) {
    constexpr std::size_t Cap = HttpHost::MaxReplyBytes;
    struct Case {
        const char* how;
        std::size_t bytes;
    };
    // Four times the cap stands for a body without end: a host without the cap would take it
    // whole rather than fill the machine until the time-out.
    const Case cases[] = {
        {"chunked", Cap}, {"chunked", Cap + 1}, {"chunked", 4 * Cap}, {"length", Cap}, {"length", Cap + 1},
    };
    for (const Case& c : cases) {
        // The path picks the route, such as "/length/" and the size. An announced length can be
        // judged from the headers, while a chunked body shows its size only as the bytes come in.
        const std::string path = "/" + std::string(c.how) + "/" + std::to_string(c.bytes);
        HttpRequest request;
        request.Url = Url(path);
        int calls = 0;
        HttpResponse response;
        host.Start(request, [&](const HttpResponse& r) {
            ++calls;
            response = r;
        });
        ASSERT_TRUE(host.RunUntilIdle(std::chrono::seconds(20))) << path;
        EXPECT_EQ(calls, 1) << path;
        // The cap itself is still allowed; one byte more is refused.
        if (c.bytes <= Cap) {
            EXPECT_TRUE(response.Completed) << path << ": " << response.Error;
            EXPECT_EQ(response.Body.size(), c.bytes) << path;
            EXPECT_EQ(response.Error, "") << path;
        } else {
            EXPECT_FALSE(response.Completed) << path;
            // The part received before the abort is not handed over as if it were a short reply.
            EXPECT_EQ(response.Body.size(), 0u) << path;
            EXPECT_EQ(response.Error, HttpHost::TooLargeText) << path;
        }
    }
}

TEST_F(HttpHostTest, CallbacksRunOnThePollingThreadAndMayStartMoreRequests) {
    const auto polling = std::this_thread::get_id();
    int finished = 0;
    bool otherThread = false;
    // The lambda calls itself through this variable, which it holds by reference, so chain has to
    // live until RunUntilIdle is done.
    std::function<void(int)> chain = [&](int left) {
        HttpRequest request;
        request.Url = Url("/chain");
        // left is copied because the callback runs after this call of chain has returned.
        host.Start(request, [&, left](const HttpResponse& r) {
            otherThread |= std::this_thread::get_id() != polling;
            EXPECT_TRUE(r.Completed);
            ++finished;
            if (left > 0) chain(left - 1);
        });
    };
    for (int i = 0; i < 5; ++i) chain(3);
    // Just the first request of each chain is in flight; the next one starts from a callback, and
    // none has run yet.
    EXPECT_EQ(host.Active(), 5u);
    ASSERT_TRUE(host.RunUntilIdle());
    // A chain started with 3 makes four requests, for left 3, 2, 1 and 0, and 5 * 4 = 20.
    // RunUntilIdle must therefore also wait for requests that callbacks start.
    EXPECT_EQ(finished, 20);
    EXPECT_FALSE(otherThread);
    EXPECT_EQ(Seen().size(), 20u);
}

TEST_F(HttpHostTest, PollLeavesUnfinishedRequestsInFlight) {
    HttpRequest request;
    request.Url = Url("/slow");
    bool called = false;
    host.Start(request, [&](const HttpResponse&) { called = true; });
    for (int i = 0; i < 3; ++i) host.Poll();
    EXPECT_FALSE(called);
    EXPECT_EQ(host.Active(), 1u);
    // False says that the time ran out with work left. The request outlives this test's locals,
    // which is fine because the host drops it uncalled when the fixture goes.
    EXPECT_FALSE(host.RunUntilIdle(std::chrono::milliseconds(50)));
}

TEST_F(HttpHostTest, AThrowingCallbackIsLoggedAndEndsOnlyItsOwnRequest) {
    Testing::LogCapture log;
    int others = 0;
    for (int i = 0; i < 3; ++i) {
        HttpRequest request;
        request.Url = Url("/x");
        // i is copied, since the loop has moved on by the time the callback runs.
        host.Start(request, [&, i](const HttpResponse&) {
            if (i == 1) throw std::runtime_error("boom");
            ++others;
        });
    }
    const bool idle = host.RunUntilIdle();
    const std::vector<std::string> lines = log.Lines();
    ASSERT_TRUE(idle);
    // The exception must not leave RunUntilIdle or keep the other two callbacks from running.
    EXPECT_EQ(others, 2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Quildor http: a request's completion failed: boom");
}

TEST_F(HttpHostTest, DestroyingTheHostDropsRequestsWithoutCallingThem) {
    // Declared outside the block, so it can still be read once the host is gone.
    bool called = false;
    {
        HttpHost local;
        HttpRequest request;
        request.Url = Url("/slow");
        local.Start(request, [&](const HttpResponse&) { called = true; });
        // Gives the transfer a chance to get going, so the host is destroyed with a request at
        // work rather than one just queued.
        local.Poll();
    }
    EXPECT_FALSE(called);
}

} // namespace
} // namespace Quildor::Engine
