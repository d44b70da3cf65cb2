/*
 * Replaces the global operator new and delete with versions over malloc and free, and counts
 * allocations while a probe is alive. The constructor zeroes the counter before arming it and the
 * destructor disarms it. Both values are shared by the whole program, so probes must not overlap:
 * a second one would restart the first one's count.
 */
#include "tests/engine/ui/AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_Armed{false};
std::atomic<size_t> g_Allocations{0};
}  // namespace

namespace uitest {
AllocationProbe::AllocationProbe() {
    g_Allocations = 0;
    g_Armed = true;
}
AllocationProbe::~AllocationProbe() { g_Armed = false; }
size_t AllocationProbe::Count() const { return g_Allocations.load(); }
}  // namespace uitest

void* operator new(std::size_t n) {
    if (g_Armed.load(std::memory_order_relaxed)) g_Allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure and throw, so one byte is
    // requested instead.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_Armed.load(std::memory_order_relaxed)) g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
