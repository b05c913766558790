#pragma once
#include <string_view>
#include <thread>
#include <utility>

namespace Quildor::Engine {

// A std::jthread that carries a name ("net-send", "bot-1"), seen in a debugger, `top -H` and
// /proc/<pid>/task/*/comm. The name is given before the constructor returns, so whoever learns of
// the thread from its creator sees it named. Names are cut to the 15 characters the system keeps.
// Like std::jthread it asks the function to stop and joins when destroyed or assigned over.
class NamedThread {
public:
    static constexpr std::size_t MaxName = 15;

    NamedThread() = default;
    // Runs fn(std::stop_token) when fn takes one, else fn().
    template <typename F>
    NamedThread(std::string_view name, F&& fn) : thread(std::forward<F>(fn)) {
        Name(name);
    }

    bool Joinable() const { return thread.joinable(); }
    bool RequestStop() { return thread.request_stop(); }
    void Join() { thread.join(); }

private:
    void Name(std::string_view name);

    std::jthread thread;
};

} // namespace Quildor::Engine
