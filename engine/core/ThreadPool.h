#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/NamedThread.h"
#include "engine/core/Task.h"

namespace Quildor::Engine {

// A fixed set of worker threads running submitted functions in submission order, each on its own
// data: the practice bot decides on a clone of the match while the frame loop polls its Task.
// Inline mode (no workers) runs every function inside Submit, on the caller's thread, so that a
// test sees exactly when the work happens.
class ThreadPool {
public:
    static constexpr int Inline = 0;

    // `threads` workers named "<name>-1", "<name>-2" ...; Inline for none.
    // std::invalid_argument for a negative count.
    explicit ThreadPool(int threads, std::string_view name = "pool");
    // Lets every task already submitted run to its end, then joins the workers.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int Threads() const { return static_cast<int>(workers.size()); }

    // Queues fn() (it may be move-only) and returns its handle at once, or, inline, after it ran.
    // Whatever fn throws is kept for Task::Take.
    template <typename F>
    auto Submit(F fn) -> Task<std::invoke_result_t<F&>> {
        using T = std::invoke_result_t<F&>;
        auto job = std::make_shared<TaskRun<T, F>>(std::move(fn));
        Start(job);
        return Task<T>(std::move(job));
    }

private:
    void Start(std::shared_ptr<TaskJob> job);
    void Work();
    void Stop();

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<TaskJob>> queue;
    bool stopping = false;
    std::vector<NamedThread> workers;
};

} // namespace Quildor::Engine
