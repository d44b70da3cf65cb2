#pragma once
// One-shot sounds, not tied to any source.

#include <string>

#include "engine/core/Math.h"

namespace zq {

struct Audio {
    // Plays `clip` once at `position` at `volume` (0..1): a temporary sound that follows nothing.
    // Traced as "sound" {clip, op: "oneshot", volume, position}.
    static void PlayClipAtPoint(const std::string& clip, Vec3 position, float volume = 1);
};

}  // namespace zq
