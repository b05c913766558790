#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/LoopbackServer.h"

namespace Quildor::Testing {

// The meta-game service's routes for the loopback server: every endpoint the game calls, each
// with a plausible standing reply that a test can replace or precede with one-time replies, and a
// record of every request received. Safe to use from the test's thread while the server's thread
// answers.
//
// Routes are named by method and path, "*" standing for one path segment:
// "POST /api/chests/*/open". The query is not part of the route.
class MetaService {
public:
    MetaService();

    // The handler for LoopbackServer::SetHttpHandler. It shares this service's state and stays
    // valid however long the server keeps it.
    HttpHandler Handler() const;

    // Every route the service answers.
    static const std::vector<std::string>& Routes();

    // Replaces a route's standing reply (throws std::invalid_argument for an unknown route).
    void Reply(std::string_view route, HttpReply reply);
    // Queues a reply that answers the route's next request once, before its standing reply.
    void ReplyOnce(std::string_view route, HttpReply reply);

    // Requests in the order they arrived (also those no route matched).
    std::vector<HttpRequest> Requests() const;
    // Requests that matched one route.
    std::vector<HttpRequest> RequestsTo(std::string_view route) const;
    void ClearRequests();

    // The route a request matches, or nothing.
    static std::optional<std::string> RouteOf(std::string_view method, std::string_view target);

    // The standing replies' profile, as JSON text, for tests that compare against it.
    static const std::string& DefaultProfile();

private:
    struct State;
    std::shared_ptr<State> state;
};

} // namespace Quildor::Testing
