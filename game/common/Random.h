#pragma once
// The game's one random source: music tracks, reminder texts and whatever a level scatters. The
// headless player seeds it from --seed so that a run repeats byte for byte; the window seeds it
// from the clock unless --seed is given. Main thread only.

#include <cstdint>
#include <random>

namespace game {

class Random {
public:
    static void Seed(uint64_t seed) { Generator().seed(seed); }
    // Uniform in [min, max].
    static float Range(float min, float max);
    // Uniform in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // What the next Range(min, maxExclusive) would give, drawing nothing: for getting ready for a
    // draw that is known to come.
    static int Peek(int min, int maxExclusive);

private:
    static std::mt19937_64& Generator();
};

}  // namespace game
