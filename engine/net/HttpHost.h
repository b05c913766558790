#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quildor::Engine {

struct HttpRequest {
    std::string Method = "GET";
    std::string Url; // http or https only
    std::vector<std::pair<std::string, std::string>> Headers;
    // Sent as the raw body when present. Without one nothing is sent and no content type is
    // added, also for a POST.
    std::optional<std::string> Body;
    std::chrono::milliseconds Timeout{10000};
};

struct HttpResponse {
    // The transfer ran to its end and a status came back (of any value).
    bool Completed = false;
    long Status = 0; // 0 when no reply came
    std::string Body;
    // What went wrong, in the HTTP client's words: the connection's error, or the status line
    // ("HTTP/1.1 500 Internal Server Error") for a status of 400 or more. Empty otherwise.
    // A body past HttpHost::MaxReplyBytes aborts the transfer: not Completed, Body empty, and
    // Error is HttpHost::TooLargeText.
    std::string Error;
};

// Runs HTTP requests over libcurl's multi interface on the thread that polls it (the main
// thread, once per frame): Poll never waits for the network, and completions run inside Poll.
// Every started request calls its callback exactly once, unless the host is destroyed first.
// A callback that throws is logged and ends only its own request.
class HttpHost {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    // No reply body may grow past this, far above the largest record the game reads: a server
    // that sends without end is cut off instead of filling the memory until the time-out.
    static constexpr std::size_t MaxReplyBytes = std::size_t{16} << 20;
    static constexpr const char* TooLargeText = "Reply larger than 16 MiB; the transfer was aborted";

    HttpHost();
    ~HttpHost(); // drops requests in flight without calling them back
    HttpHost(const HttpHost&) = delete;
    HttpHost& operator=(const HttpHost&) = delete;

    // Starts a request; the callback runs in a later Poll, never inside Start.
    void Start(HttpRequest request, Callback done);

    // Moves every transfer along as far as it can without waiting and runs the callbacks of those
    // that finished. A Poll from inside a callback does nothing.
    void Poll();

    // Requests started and not yet called back.
    std::size_t Active() const;
    bool Idle() const { return Active() == 0; }

    // For tests and tools: polls, waiting for the network in between, until no request is in
    // flight (also those that callbacks start) or the limit passes. Returns whether it is idle.
    bool RunUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(30));

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Quildor::Engine
