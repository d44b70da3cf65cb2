#pragma once
// Keeps every running routine, resumes those whose waits have run out, and ends the routines of
// an owner that leaves play. Entries live in a slot array with a free list, so starting and ending
// routines in steady state does not allocate beyond the coroutine frames themselves.

#include <cstdint>
#include <vector>
#include "engine/core/Coroutine.h"

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

namespace zq {

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    // Takes the routine and runs it up to its first wait.
    RoutineId Start(Routine routine, HandleId owner);
    void Stop(RoutineId id);
    void StopAll(HandleId owner);
    bool IsRunning(RoutineId id) const;
    size_t RunningCount() const { return m_Running; }

    // Frame phases (called by the engine).
    // Without an unscaled time the two clocks are taken as one.
    void ResumeTimed(uint64_t frame, double gameTime) { ResumeTimed(frame, gameTime, gameTime); }
    void ResumeTimed(uint64_t frame, double gameTime, double unscaledTime);
    void ResumeEndOfFrame(uint64_t frame);
    void SetClock(uint64_t frame, double gameTime) { SetClock(frame, gameTime, gameTime); }
    void SetClock(uint64_t frame, double gameTime, double unscaledTime) {
        m_Frame = frame;
        m_GameTime = gameTime;
        m_UnscaledTime = unscaledTime;
    }

    // Used by the waits while a routine is running.
    static RoutineScheduler* Active();
    void SuspendTimed(std::coroutine_handle<> leaf, float seconds, bool unscaled = false);
    void SuspendEndOfFrame(std::coroutine_handle<> leaf);

private:
    enum class Mode : uint8_t { Free, Running, Timed, EndOfFrame };
    struct Entry {
        Routine::Handle root;
        std::coroutine_handle<> leaf;  // the innermost awaiting routine, which is what resumes
        HandleId owner;
        double wakeTime = 0;
        uint64_t readyFrame = 0;  // not resumed before this frame
        uint64_t order = 0;       // start order
        uint32_t serial = 0;
        uint32_t nextFree = 0;
        Mode mode = Mode::Free;
        bool unscaled = false;  // a timed wait on the unscaled clock
        bool cancelled = false;
        bool running = false;
    };

    void Resume(uint32_t index);
    void Finish(uint32_t index);
    uint32_t AllocEntry();

    std::vector<Entry> m_Entries;
    std::vector<uint32_t> m_Order;  // indices of live entries in start order, compacted lazily
    std::vector<uint32_t> m_PendingFree;
    uint32_t m_FreeHead = 0;
    uint32_t m_NextSerial = 1;
    uint64_t m_NextOrder = 1;
    size_t m_Running = 0;
    bool m_OrderDirty = false;
    uint64_t m_Frame = 0;
    double m_GameTime = 0;
    double m_UnscaledTime = 0;
    bool m_InEndOfFramePhase = false;
    int64_t m_Current = -1;  // index of the routine being resumed, -1 outside
};

}  // namespace zq
