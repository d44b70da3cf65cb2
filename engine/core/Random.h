#pragma once
// Uniform draws from a random engine, computed the same way on every platform. The standard
// engines (std::mt19937 and the like) give the same numbers everywhere, but the standard
// distributions do not: libstdc++ and libc++ turn the same engine output into different values.
// A seeded run, the monkey's included, must replay identically natively and in the browser.

#include <cstdint>
#include <limits>
#include <type_traits>

namespace zq {

// 32 random bits from any engine whose results are at least 32 bits wide.
template <class Engine>
uint32_t RandomBits32(Engine& e) {
    static_assert(Engine::min() == 0 && Engine::max() >= 0xffffffffu, "an engine of 32 bits or more");
    return static_cast<uint32_t>(e() & 0xffffffffu);
}

// An integer in [lo, hi], each value equally likely (rejection of the incomplete last span).
template <class Int, class Engine>
Int UniformInt(Engine& e, Int lo, Int hi) {
    static_assert(std::is_integral_v<Int> && sizeof(Int) <= 8);
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
    if (span < 0xffffffffull) {
        const uint32_t n = static_cast<uint32_t>(span) + 1;
        const uint32_t limit = 0xffffffffu - (0xffffffffu % n + 1) % n;  // largest multiple of n, minus 1
        uint32_t r;
        do r = RandomBits32(e);
        while (r > limit);
        return static_cast<Int>(static_cast<uint64_t>(lo) + r % n);
    }
    const uint64_t n = span + 1;  // 0 when the whole 64-bit range is asked for
    uint64_t r;
    for (;;) {
        r = (static_cast<uint64_t>(RandomBits32(e)) << 32) | RandomBits32(e);
        if (n == 0) break;
        const uint64_t limit =
            std::numeric_limits<uint64_t>::max() - (std::numeric_limits<uint64_t>::max() % n + 1) % n;
        if (r <= limit) {
            r %= n;
            break;
        }
    }
    return static_cast<Int>(static_cast<uint64_t>(lo) + r);
}

// A number in [0, 1) with 53 random bits.
template <class Engine>
double UniformUnit(Engine& e) {
    const uint64_t hi = RandomBits32(e) >> 5, lo = RandomBits32(e) >> 6;  // 27 + 26 bits
    return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

// A number in [lo, hi).
template <class Real, class Engine>
Real UniformReal(Engine& e, Real lo, Real hi) {
    static_assert(std::is_floating_point_v<Real>);
    const Real v = static_cast<Real>(lo + (hi - lo) * UniformUnit(e));
    return v < hi ? v : lo;  // rounding to a float may reach hi
}

}  // namespace zq
