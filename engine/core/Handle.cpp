/*
 * Issues and retires the slots behind weak references, and stops the program when an empty one is
 * used. Freed slots form a chain through nextFree, which Acquire empties before it grows the
 * table.
 */
#include "engine/core/Handle.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace zq {

HandleTable& HandleTable::Get() {
    static HandleTable table;
    return table;
}

HandleId HandleTable::Acquire(void* target) {
    uint32_t index;
    if (m_FreeHead != 0) {
        index = m_FreeHead;
        m_FreeHead = m_Slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(m_Slots.size());
        m_Slots.push_back(Slot{});
    }
    Slot& s = m_Slots[index];
    s.target = target;
    s.nextFree = 0;
    ++m_Live;
    return {index, s.generation};
}

void HandleTable::Release(HandleId id) {
    assert(id.index != 0 && id.index < m_Slots.size());
    Slot& s = m_Slots[id.index];
    if (s.generation != id.generation) return;
    s.target = nullptr;
    // Makes old handles stale before the slot is reused: after {5, 1} is released, the next
    // Acquire returns {5, 2}, and {5, 1} still resolves to null.
    ++s.generation;
    s.nextFree = m_FreeHead;
    m_FreeHead = id.index;
    --m_Live;
}

namespace {
EmptyReferenceNamer g_Namer = nullptr;
}  // namespace

void SetEmptyReferenceNamer(EmptyReferenceNamer namer) { g_Namer = namer; }

void StopAtEmptyReference(const void* where) {
    const std::string named = g_Namer ? g_Namer(where) : std::string();
    std::fprintf(stderr, "zavo: stopped at an empty reference: %s\n",
                 named.empty() ? "a reference outside any behaviour's fields (its target is gone or was never set)"
                               : named.c_str());
    // Flushed by hand because abort need not write out buffered streams.
    std::fflush(stderr);
    std::abort();
}

}  // namespace zq
