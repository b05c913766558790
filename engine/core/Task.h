#pragma once
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace Quildor::Engine {

class ThreadPool;

// One piece of work handed to a ThreadPool, shared by the pool's queue and the Task that waits for
// it, so that it lives on until it has run whoever drops their handle.
class TaskJob {
public:
    virtual ~TaskJob() = default;
    virtual void Run() noexcept = 0;
};

// What a task leaves behind for its handle: the value (or what it threw) and the flag that
// publishes both.
template <typename T>
class TaskState : public TaskJob {
public:
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    std::atomic<bool> Done{false};
    std::optional<Stored> Value;
    std::exception_ptr Thrown;

protected:
    void Finish() {
        Done.store(true, std::memory_order_release);
        Done.notify_all();
    }
};

template <typename T, typename F>
class TaskRun final : public TaskState<T> {
public:
    explicit TaskRun(F fn) : fn(std::move(fn)) {}

    void Run() noexcept override {
        try {
            if constexpr (std::is_void_v<T>) {
                (*fn)();
            } else {
                this->Value.emplace((*fn)());
            }
        } catch (...) {
            this->Thrown = std::current_exception();
        }
        // What the function captured ends with the run, on the thread that ran it, even when no
        // one holds the handle any more.
        fn.reset();
        this->Finish();
    }

private:
    std::optional<F> fn;
};

// The handle of work submitted to a ThreadPool. The owner polls Ready (a frame never waits) and
// then takes the value once. Dropping the handle abandons the value, not the work: the task still
// runs to its end with everything it captured.
template <typename T>
class Task {
public:
    Task() = default;

    // Holds a task whose value has not been taken yet.
    bool Valid() const { return state != nullptr; }
    // The task has finished, with a value or with an exception. Never blocks.
    bool Ready() const { return state && state->Done.load(std::memory_order_acquire); }
    // Blocks until the task has finished: for tests and tools, never for the frame loop.
    void Wait() const {
        if (state) state->Done.wait(false, std::memory_order_acquire);
    }
    // The task's value, moved out (rethrowing what the task threw); the handle is empty after.
    // std::logic_error when the task has not finished or the handle is empty.
    T Take() {
        if (!Ready()) throw std::logic_error(state ? "task taken before it finished" : "no task to take");
        std::shared_ptr<TaskState<T>> done = std::move(state);
        if (done->Thrown) std::rethrow_exception(done->Thrown);
        if constexpr (!std::is_void_v<T>) return std::move(*done->Value);
    }

private:
    friend class ThreadPool;
    explicit Task(std::shared_ptr<TaskState<T>> state) : state(std::move(state)) {}

    std::shared_ptr<TaskState<T>> state;
};

} // namespace Quildor::Engine
