#pragma once
// Hands work from a service's worker thread over to the game's main thread. Workers post; the
// owner runs what was posted from its per-frame step, inside the frame, in the order posted.
// The event bus itself belongs to the main thread and cannot be reached from a worker, hence
// this small mailbox in front of it.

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
    }

    // Main thread. An action posted while these run waits for the next call.
    void RunPosted() {
        std::vector<std::function<void()>> run;
        {
            std::lock_guard lock(m_Mutex);
            run.swap(m_Actions);
        }
        for (auto& a : run) a();
    }

private:
    std::mutex m_Mutex;
    std::vector<std::function<void()>> m_Actions;
};

}  // namespace game
