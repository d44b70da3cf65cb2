#pragma once
// Hands work from a service's worker thread over to the game's main thread. Workers post; the
// owner runs what was posted from its per-frame step, inside the frame, in the order posted.
// The event bus itself belongs to the main thread and cannot be reached from a worker, hence
// this small mailbox in front of it.

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace game {

class MainThreadQueue {
public:
    // Any thread.
    void Post(std::function<void()> action) {
        std::lock_guard lock(m_Mutex);
        m_Actions.push_back(std::move(action));
        m_Posted.store(true, std::memory_order_release);
    }

    // Main thread. An action posted while these run waits for the next call.
    void RunPosted() {
        // Nearly every frame has nothing posted: seen without taking the lock.
        if (!m_Posted.load(std::memory_order_acquire)) return;
        std::vector<std::function<void()>> run;
        {
            std::lock_guard lock(m_Mutex);
            run.swap(m_Actions);
            m_Posted.store(false, std::memory_order_relaxed);
        }
        for (auto& a : run) a();
    }

private:
    std::mutex m_Mutex;
    std::vector<std::function<void()>> m_Actions;
    std::atomic<bool> m_Posted{false};  // m_Actions holds something
};

}  // namespace game
