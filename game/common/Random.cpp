#include "game/common/Random.h"

#include "engine/core/Random.h"

namespace game {

std::mt19937_64& Random::Generator() {
    static std::mt19937_64 generator{1};
    return generator;
}

float Random::Range(float min, float max) {
    if (!(min < max)) return min;
    // Drawn on [0, 1] and scaled, so both ends can come up and the result never leaves the range.
    const double u = static_cast<double>(Generator()()) / static_cast<double>(std::mt19937_64::max());
    const float v = static_cast<float>(min + (static_cast<double>(max) - min) * u);
    return v < min ? min : (v > max ? max : v);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return zq::UniformInt(Generator(), min, maxExclusive - 1);
}

int Random::Peek(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    std::mt19937_64 copy = Generator();
    return zq::UniformInt(copy, min, maxExclusive - 1);
}

}  // namespace game
