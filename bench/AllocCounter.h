#pragma once
// Counts heap allocations of the whole benchmark process (global operator new is replaced in
// AllocCounter.cpp). Read the counter before and after the work to measure.

#include <atomic>
#include <cstdint>

namespace zqbench {
extern std::atomic<uint64_t> g_Allocations;
inline uint64_t Allocations() { return g_Allocations.load(std::memory_order_relaxed); }
}  // namespace zqbench
