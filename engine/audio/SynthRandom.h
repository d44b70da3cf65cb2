#pragma once
// What the sound makers share: a name's hash, which picks a clip's character, and a small
// deterministic random source, so that a clip or tune sounds the same on every run and platform.

#include <cstdint>
#include <string_view>

namespace zq::audio {

inline uint32_t NameHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

struct SynthRng {
    uint32_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float Unit() { return static_cast<float>(Next() & 0xffffff) / static_cast<float>(0x1000000); }
    float Signed() { return Unit() * 2 - 1; }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

}  // namespace zq::audio
