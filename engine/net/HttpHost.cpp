/*
 * Runs HTTP requests through a single curl multi handle without blocking on the network in Poll.
 * Start configures an easy handle, stores its Transfer in a map keyed by that handle and leaves
 * the network work to Poll. There curl calls OnBody and OnHeader to fill the Transfer, and each
 * finished one becomes an HttpResponse, leaves the map and then has its callback run. The shared
 * state has no lock, so calls on one host must not overlap across threads.
 */
#include "engine/net/HttpHost.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <mutex>
#include <string_view>

#include <curl/curl.h>

#include "engine/core/Log.h"

namespace Quildor::Engine {

namespace {

// curl's global set-up must come before its other calls; the once-flag keeps several hosts, even
// on different threads, from repeating it.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool SameName(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads as many characters from b as a has. The
    // casts matter too: std::tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// One request from start to callback; owns its easy handle.
struct Transfer {
    CURL* Easy = nullptr;
    curl_slist* Headers = nullptr;
    std::string Received;
    bool TooLarge = false;
    std::string StatusLine;
    char ErrorText[CURL_ERROR_SIZE] = {};
    HttpHost::Callback Done;

    ~Transfer() {
        // The easy handle goes first, since curl keeps a pointer to the header list rather than a
        // copy.
        if (Easy) curl_easy_cleanup(Easy);
        if (Headers) curl_slist_free_all(Headers);
    }

    // Taking less than was offered makes curl abort the transfer.
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        Transfer& transfer = *static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        // Received never exceeds the cap, so the subtraction cannot wrap. With 16,777,000 of the
        // 16,777,216 bytes stored, 216 still fit and a piece of 217 is refused whole.
        if (bytes > HttpHost::MaxReplyBytes - transfer.Received.size()) {
            transfer.TooLarge = true;
            return 0;
        }
        transfer.Received.append(data, bytes);
        return bytes;
    }

    // Keeps the last status line, so that a "100 Continue" before the real reply is passed over.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        const std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) static_cast<Transfer*>(self)->StatusLine = Trimmed(line);
        return size * count;
    }
};

} // namespace

struct HttpHost::Impl {
    CURLM* Multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> Transfers;
    bool Polling = false;
};

HttpHost::HttpHost() : impl(std::make_unique<Impl>()) {
    GlobalInit();
    impl->Multi = curl_multi_init();
}

HttpHost::~HttpHost() {
    // Easy handles are detached before the Transfers free them, and the multi handle goes last, as
    // curl requires.
    for (auto& [easy, transfer] : impl->Transfers) curl_multi_remove_handle(impl->Multi, easy);
    impl->Transfers.clear();
    curl_multi_cleanup(impl->Multi);
}

void HttpHost::Start(HttpRequest request, Callback done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->Done = std::move(done);
    CURL* easy = curl_easy_init();
    transfer->Easy = easy;

    curl_easy_setopt(easy, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is handed back as the reply: a 302 ends up Completed with an empty Error.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // curl reads 0 as no time limit, so zero and negative values become 1 ms.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max<long long>(1, request.Timeout.count())));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->ErrorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    // curl holds this raw pointer; moving the unique_ptr into the map later leaves the Transfer's
    // address unchanged.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    // A declared length past the cap is refused before any of the body is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());

    bool hasContentType = false;
    for (const auto& [name, value] : request.Headers) {
        if (SameName(name, "Content-Type")) hasContentType = true;
        const std::string line = name + ": " + value;
        transfer->Headers = curl_slist_append(transfer->Headers, line.c_str());
    }
    // curl would otherwise add a form content type to every POST and an Expect header to large
    // bodies; the request carries exactly the headers it was given.
    if (!hasContentType) transfer->Headers = curl_slist_append(transfer->Headers, "Content-Type:");
    transfer->Headers = curl_slist_append(transfer->Headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->Headers);

    if (request.Method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        if (request.Method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
        } else {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
        }
        const std::string& body = request.Body ? *request.Body : std::string();
        // The size must be set before the copy: curl then copies exactly that many bytes, so a
        // body with a zero byte inside is kept whole.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
    }

    curl_multi_add_handle(impl->Multi, easy);
    impl->Transfers.emplace(easy, std::move(transfer));
}

void HttpHost::Poll() {
    if (impl->Polling) return;
    impl->Polling = true;
    int running = 0;
    curl_multi_perform(impl->Multi, &running);

    // Callbacks wait until the message loop is over, because they may call Start and so change
    // Transfers.
    std::vector<std::pair<Callback, HttpResponse>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(impl->Multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Handle and result are copied out now, since the message is no longer valid once the
        // handle is removed.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        auto found = impl->Transfers.find(easy);
        if (found == impl->Transfers.end()) continue;
        Transfer& transfer = *found->second;

        HttpResponse response;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.Status = status;
        // A transfer that fails midway, by a time-out for instance, still hands over the part of
        // the body that arrived.
        response.Body = std::move(transfer.Received);
        // The flag is needed because an abort from OnBody is reported by curl as a plain write
        // error.
        if (transfer.TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            response.Body = std::string();
            response.Error = TooLargeText;
        } else if (code == CURLE_OK) {
            response.Completed = true;
            if (status >= 400) {
                response.Error =
                    transfer.StatusLine.empty() ? "HTTP/1.1 " + std::to_string(status) : transfer.StatusLine;
            }
        } else {
            response.Error =
                transfer.ErrorText[0] != '\0' ? std::string(transfer.ErrorText) : curl_easy_strerror(code);
        }
        finished.emplace_back(std::move(transfer.Done), std::move(response));
        curl_multi_remove_handle(impl->Multi, easy);
        impl->Transfers.erase(found); // the request is released before its callback runs
    }

    for (auto& [done, response] : finished) {
        try {
            if (done) done(response);
        } catch (const std::exception& e) {
            Log(std::string("Quildor http: a request's completion failed: ") + e.what());
        } catch (...) {
            Log("Quildor http: a request's completion failed");
        }
    }
    impl->Polling = false;
}

// The count drops as soon as Poll collects a finished request, so a callback does not find its own
// request included.
std::size_t HttpHost::Active() const {
    return impl->Transfers.size();
}

bool HttpHost::RunUntilIdle(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Poll();
    while (!Idle() && std::chrono::steady_clock::now() < deadline) {
        // Wakes early on network activity and after 10 ms at the latest, so the limit can be
        // overrun by about that much plus the time callbacks take.
        curl_multi_poll(impl->Multi, nullptr, 0, 10, nullptr);
        Poll();
    }
    return Idle();
}

} // namespace Quildor::Engine
