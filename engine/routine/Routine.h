#pragma once
// Resumable routines on C++20 coroutines.
//
// A routine is a member coroutine of a behaviour returning `Routine`; `Behaviour::StartRoutine`
// hands it to the scheduler, which runs it at once up to its first wait, exactly like a plain call
// would, and resumes it when the wait is over:
//
//     Routine Situation::coOnWaitingShowLose() {
//         co_await Wait(2);          // two seconds of game time
//         co_await EndOfFrame();     // until the end of the current frame
//         co_await coOther();        // another routine, to its end
//     }
//
// The routine belongs to the behaviour that started it and ends (its frame is destroyed, locals
// and all) when that behaviour's object is destroyed or deactivated. A routine that destroys its
// own owner keeps running to its next wait, on memory that is reclaimed only after the frame step.

#include <cstdint>
#include <exception>
#include <utility>
#include "engine/core/Coroutine.h"

namespace zq {

class RoutineScheduler;

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> m_Continuation;  // the routine awaiting this one, if any
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().m_Continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& o) noexcept : m_Handle(std::exchange(o.m_Handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_Handle = std::exchange(o.m_Handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(m_Handle, {}); }
    explicit operator bool() const { return static_cast<bool>(m_Handle); }

    // Awaiting a routine runs it inside the awaiting one's slot and resumes the awaiter at its end.
    bool await_ready() const noexcept { return !m_Handle || m_Handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }
    Handle m_Handle;
};

// A wait of `seconds` of game time. Cheap to make; Yielders keeps shared ones as well.
struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};

// A wait of `seconds` of unscaled time: it runs out while the game's time stands (the interface).
struct WaitSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};

// A wait until the end of the current frame, after drawing.
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds Wait(float seconds) { return WaitSeconds{seconds}; }
inline WaitEndOfFrame EndOfFrame() { return {}; }

// Identifies a started routine, for stopping it early.
struct RoutineId {
    uint32_t index = 0;
    uint32_t serial = 0;
    explicit operator bool() const { return serial != 0; }
};

}  // namespace zq
