/*
 * Drives coroutines through an array of slots. Start files a routine in a slot and runs it to its
 * first wait; the wait's await_suspend records in that slot what to resume and when, and the two
 * frame phases resume the slots that are due. Waits find their scheduler through g_Active and
 * their slot through m_Current, which Resume sets for the length of a step. Finished slots gather
 * in m_PendingFree and become reusable at the next ResumeTimed.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>
#include <cassert>

namespace zq {

namespace {
RoutineScheduler* g_Active = nullptr;
}

RoutineScheduler* RoutineScheduler::Active() { return g_Active; }

// Returning the child's handle switches to it directly instead of nesting a resume call; its final
// awaiter switches back through m_Continuation.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) noexcept {
    m_Handle.promise().m_Continuation = awaiting;
    return m_Handle;  // run the child now, in the awaiter's scheduler slot
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const noexcept {
    assert(g_Active && "a routine waits outside the scheduler");
    g_Active->SuspendTimed(h, seconds);
}

void WaitSecondsRealtime::await_suspend(std::coroutine_handle<> h) const noexcept {
    assert(g_Active && "a routine waits outside the scheduler");
    g_Active->SuspendTimed(h, seconds, true);
}

void WaitEndOfFrame::await_suspend(std::coroutine_handle<> h) const noexcept {
    assert(g_Active && "a routine waits outside the scheduler");
    g_Active->SuspendEndOfFrame(h);
}

RoutineScheduler::RoutineScheduler() {
    m_Entries.reserve(1024);
    // Keeping slot 0 out of use lets 0 stand for an empty free list and for an invalid id.
    m_Entries.push_back(Entry{});  // index 0 unused
    m_Order.reserve(1024);
    m_PendingFree.reserve(1024);
    if (!g_Active) g_Active = this;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : m_Entries)
        if (e.mode != Mode::Free && e.root) e.root.destroy();
    if (g_Active == this) g_Active = nullptr;
}

uint32_t RoutineScheduler::AllocEntry() {
    if (m_FreeHead) {
        uint32_t i = m_FreeHead;
        m_FreeHead = m_Entries[i].nextFree;
        return i;
    }
    m_Entries.push_back(Entry{});
    return static_cast<uint32_t>(m_Entries.size() - 1);
}

RoutineId RoutineScheduler::Start(Routine routine, HandleId owner) {
    auto root = routine.Release();
    if (!root) return {};
    uint32_t i = AllocEntry();
    Entry& e = m_Entries[i];
    e = Entry{};
    e.root = root;
    e.leaf = root;
    e.owner = owner;
    e.serial = m_NextSerial++;
    e.order = m_NextOrder++;
    e.mode = Mode::Running;
    m_Order.push_back(i);
    ++m_Running;
    // The id is copied out before Resume, because the routine may start others and grow m_Entries,
    // which would leave e dangling.
    RoutineId id{i, e.serial};
    Resume(i);
    return id;
}

void RoutineScheduler::Resume(uint32_t index) {
    // Steps nest when a routine starts another one. Both values are put back afterwards so that
    // the outer routine's next wait lands in its own slot.
    RoutineScheduler* previousActive = g_Active;
    int64_t previous = m_Current;
    g_Active = this;
    m_Current = index;
    {
        Entry& e = m_Entries[index];
        e.mode = Mode::Running;
        e.running = true;
        std::coroutine_handle<> leaf = e.leaf;
        leaf.resume();  // may start, stop or destroy anything, including this routine
    }
    Entry& e = m_Entries[index];  // the vector may have grown meanwhile
    e.running = false;
    m_Current = previous;
    g_Active = previousActive;
    if (e.cancelled || e.root.done()) Finish(index);
}

void RoutineScheduler::Finish(uint32_t index) {
    Entry& e = m_Entries[index];
    if (e.mode == Mode::Free) return;
    auto root = e.root;
    e.root = {};
    e.leaf = {};
    e.mode = Mode::Free;
    e.serial = 0;
    e.cancelled = false;
    // The slot is reused only after the order list has dropped it, so an index never stands twice
    // in that list.
    m_PendingFree.push_back(index);
    m_OrderDirty = true;
    --m_Running;
    // Destroyed last, when the slot is already cleared, since destructors of the routine's locals
    // may call back into the scheduler. An awaited temporary such as coOther() lives in its
    // awaiter's frame, so nested routines go with the root.
    if (root) root.destroy();
}

void RoutineScheduler::SuspendTimed(std::coroutine_handle<> leaf, float seconds, bool unscaled) {
    assert(m_Current > 0);
    Entry& e = m_Entries[static_cast<size_t>(m_Current)];
    e.leaf = leaf;
    e.mode = Mode::Timed;
    e.unscaled = unscaled;
    // At game time 5.0, Wait(2) gives 7.0 and is due in the first pass at or after that. The
    // readyFrame below makes even Wait(0) last until the next frame.
    e.wakeTime = (unscaled ? m_UnscaledTime : m_GameTime) + static_cast<double>(seconds);
    e.readyFrame = m_Frame + 1;
}

void RoutineScheduler::SuspendEndOfFrame(std::coroutine_handle<> leaf) {
    assert(m_Current > 0);
    Entry& e = m_Entries[static_cast<size_t>(m_Current)];
    e.leaf = leaf;
    e.mode = Mode::EndOfFrame;
    // A wait made during the end-of-frame phase itself belongs to the next frame's end.
    e.readyFrame = m_InEndOfFramePhase ? m_Frame + 1 : m_Frame;
}

void RoutineScheduler::Stop(RoutineId id) {
    if (!IsRunning(id)) return;
    Entry& e = m_Entries[id.index];
    // A coroutine frame may be destroyed only while suspended, so a routine that stops itself is
    // just marked and runs on to its next wait.
    if (e.running) e.cancelled = true;  // ended by Resume once it suspends
    else Finish(id.index);
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    // Finish sets the serial to 0 and a reused slot gets a new one, so an old id stops matching. A
    // cancelled routine counts as stopped even while its code is still executing.
    return id.index > 0 && id.index < m_Entries.size() && m_Entries[id.index].serial == id.serial &&
           m_Entries[id.index].mode != Mode::Free && !m_Entries[id.index].cancelled;
}

void RoutineScheduler::StopAll(HandleId owner) {
    if (m_Running == 0) return;
    for (uint32_t i = 1; i < m_Entries.size(); ++i) {
        Entry& e = m_Entries[i];
        if (e.mode == Mode::Free || !(e.owner == owner)) continue;
        if (e.running) e.cancelled = true;
        else Finish(i);
    }
}

void RoutineScheduler::ResumeTimed(uint64_t frame, double gameTime, double unscaledTime) {
    m_Frame = frame;
    m_GameTime = gameTime;
    m_UnscaledTime = unscaledTime;
    if (m_OrderDirty) {
        // Compacting waits for the start of a pass, so that positions in m_Order do not shift
        // while a loop walks it.
        std::erase_if(m_Order, [&](uint32_t i) { return m_Entries[i].mode == Mode::Free; });
        for (uint32_t i : m_PendingFree) {
            m_Entries[i].nextFree = m_FreeHead;
            m_FreeHead = i;
        }
        m_PendingFree.clear();
        m_OrderDirty = false;
    }
    // Routines started during this pass are appended and were already run up to their wait.
    const size_t count = m_Order.size();
    for (size_t k = 0; k < count; ++k) {
        uint32_t i = m_Order[k];
        Entry& e = m_Entries[i];
        if (e.mode != Mode::Timed || e.cancelled || e.readyFrame > frame) continue;
        if (e.wakeTime > (e.unscaled ? unscaledTime : gameTime)) continue;
        Resume(i);
    }
}

void RoutineScheduler::ResumeEndOfFrame(uint64_t frame) {
    m_Frame = frame;
    m_InEndOfFramePhase = true;
    const size_t count = m_Order.size();
    for (size_t k = 0; k < count; ++k) {
        uint32_t i = m_Order[k];
        Entry& e = m_Entries[i];
        if (e.mode != Mode::EndOfFrame || e.cancelled || e.readyFrame > frame) continue;
        Resume(i);
    }
    m_InEndOfFramePhase = false;
}

}  // namespace zq
