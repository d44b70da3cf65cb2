#pragma once
// What the two phone-call situations share: the picture of the other person's room that slides in
// beside the hero's room, and a result that leaves the hero on the phone instead of striking his
// "Pass" pose.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

namespace zq {
class SpriteRenderer;
}

namespace game {

class Situation;

// Where the other room's picture stands, in its parent's frame, while the two talk.
inline constexpr float kOtherRoomInView = 12.45f;

// Eases the picture towards (targetX, 0) in its parent's frame, keeping its z: every frame it
// closes five times the frame time of the gap (all of it on a frame of 0.2 s or more). The slide
// is over once the picture stands within 0.001 of targetX, measured before each step, so a
// picture already there goes on at once. A picture destroyed on the way ends it.
zq::Routine SlideRoomPicture(zq::Ref<zq::SpriteRenderer> picture, float targetX);

// Marks the option on the panel and, when wrong, starts the situation's lose wait.
void ShowCallResult(Situation& situation, int opt, bool isCorrect);

}  // namespace game
