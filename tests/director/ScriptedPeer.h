#pragma once
// A battle server played by the test: a loopback line server that records every line it is sent
// and answers through a script the test sets, on the server's thread; with the meta-game service
// on the same port when asked for.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"
#include "tests/support/MetaService.h"

namespace Quildor::Testing {

class ScriptedPeer {
public:
    // Answers one line; `session` sends back through it.
    using Script = std::function<void(const LineSessionPtr& session, const std::string& line)>;

    explicit ScriptedPeer(Script script = {}, bool service = false) : script(std::move(script)) {
        if (service) server.SetHttpHandler(meta.Handler());
        server.SetLineHandlers({
            .OnOpen = [this](const LineSessionPtr&) { ++opened; },
            .OnLine =
                [this](const LineSessionPtr& s, const std::string& line) {
                    Script answer;
                    {
                        std::lock_guard lock(mutex);
                        lines.push_back(line);
                        last = s;
                        answer = this->script;
                    }
                    if (answer) answer(s, line);
                },
            .OnClose = {},
        });
    }

    std::string Url() const { return server.PlayUrl(); }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex);
        return lines;
    }
    // The lines whose first word is verb.
    std::vector<std::string> LinesOf(const std::string& verb) const {
        std::vector<std::string> out;
        for (const std::string& l : Lines())
            if (l == verb || l.rfind(verb + " ", 0) == 0) out.push_back(l);
        return out;
    }
    int Opened() const { return opened; }
    MetaService& Service() { return meta; }
    // Sends a line on the latest connection that spoke.
    void Send(const std::string& line) {
        LineSessionPtr s;
        {
            std::lock_guard lock(mutex);
            s = last;
        }
        if (s) s->Send(line);
    }

private:
    Script script;
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    LineSessionPtr last;
    std::atomic<int> opened{0};
    MetaService meta;
    LoopbackServer server;
};

} // namespace Quildor::Testing
