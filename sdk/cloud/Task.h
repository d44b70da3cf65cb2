#pragma once
// A request of the cloud stand-in that finishes later, on a worker thread. Whoever started it may
// attach continuations with Then(); they run on the thread that finishes the request, which is
// not the game's main thread: a continuation must hand anything that touches the game over to the
// main thread itself. A continuation attached after the end runs at once, on the caller's thread.
//
// The handle is a cheap shared reference; every operation is safe from any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

enum class TaskOutcome { Running, Completed, Cancelled, Faulted };

// The result of a request that has nothing to report but its outcome.
struct NoResult {};

template <class T>
class Task {
public:
    using Continuation = std::function<void(const Task&)>;

    Task() : m_State(std::make_shared<State>()) {}

    TaskOutcome Outcome() const {
        std::lock_guard lock(m_State->mutex);
        return m_State->outcome;
    }
    bool IsFinished() const { return Outcome() != TaskOutcome::Running; }
    bool IsCompleted() const { return Outcome() == TaskOutcome::Completed; }
    bool IsCancelled() const { return Outcome() == TaskOutcome::Cancelled; }
    bool IsFaulted() const { return Outcome() == TaskOutcome::Faulted; }
    // The value of a completed request; a default value otherwise.
    T Result() const {
        std::lock_guard lock(m_State->mutex);
        return m_State->value;
    }
    // Why a faulted request failed.
    std::string Error() const {
        std::lock_guard lock(m_State->mutex);
        return m_State->error;
    }

    void Then(Continuation then) const {
        {
            std::lock_guard lock(m_State->mutex);
            if (m_State->outcome == TaskOutcome::Running) {
                m_State->continuations.push_back(std::move(then));
                return;
            }
        }
        then(*this);
    }

    // The stand-in's side: ends the request once and runs the continuations on this thread.
    void Finish(TaskOutcome outcome, T value = {}, std::string error = {}) const {
        std::vector<Continuation> run;
        {
            std::lock_guard lock(m_State->mutex);
            if (m_State->outcome != TaskOutcome::Running || outcome == TaskOutcome::Running) return;
            m_State->outcome = outcome;
            m_State->value = std::move(value);
            m_State->error = std::move(error);
            run.swap(m_State->continuations);
        }
        for (auto& c : run) c(*this);
    }

private:
    struct State {
        std::mutex mutex;
        TaskOutcome outcome = TaskOutcome::Running;
        T value{};
        std::string error;
        std::vector<Continuation> continuations;
    };
    std::shared_ptr<State> m_State;
};

}  // namespace sdk
