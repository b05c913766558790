/*
 * Runs queued jobs on worker threads that share one mutex-guarded queue, or directly in Start when
 * there are no workers.
 */
#include "engine/core/ThreadPool.h"

#include <stdexcept>
#include <utility>

namespace Quildor::Engine {

ThreadPool::ThreadPool(int threads, std::string_view name) {
    if (threads < 0) throw std::invalid_argument("a thread pool needs zero or more threads");
    workers.reserve(static_cast<std::size_t>(threads));
    try {
        for (int i = 1; i <= threads; ++i)
            workers.emplace_back(std::string(name) + "-" + std::to_string(i), [this] { Work(); });
    } catch (...) {
        // The workers already started would otherwise wait for work forever.
        Stop();
        throw;
    }
}

ThreadPool::~ThreadPool() {
    Stop();
}

void ThreadPool::Stop() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so that a worker between checking its condition and falling asleep
        // cannot miss the wake-up.
        stopping = true;
    }
    wake.notify_all();
    // Destroying the workers joins them, which lasts until the queue is drained.
    workers.clear();
}

void ThreadPool::Start(std::shared_ptr<TaskJob> job) {
    if (workers.empty()) {
        job->Run();
        return;
    }
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(job));
    }
    wake.notify_one();
}

void ThreadPool::Work() {
    for (;;) {
        std::shared_ptr<TaskJob> job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            // Tests the queue, not the stop flag, so jobs still waiting at shutdown are run first.
            if (queue.empty()) return;
            job = std::move(queue.front());
            queue.pop_front();
        }
        // Runs with the mutex released, so other workers can take jobs meanwhile.
        job->Run();
    }
}

} // namespace Quildor::Engine
