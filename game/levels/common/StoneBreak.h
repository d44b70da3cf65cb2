#pragma once
// A stone broken blow by blow, as the rabbit's fists (level 14) and the ship's ram (level 15) do it.

#include "engine/animation/Animator.h"
#include "engine/routine/Routine.h"

namespace game {

// After a second the stone starts its break ("Break1"); then seven strokes of two blows, 0.35 s
// apart: the break runs only while "Speed" is up (every other blow), and `shaker` vibrates at
// every one. 5.9 s in all.
zq::Routine coBreakStoneByBlows(zq::Animator& stone, zq::Animator& shaker);

// A stone broken before play starts (the level started past the situation that breaks it): its
// break runs through within a frame, and it stays broken.
void LeaveStoneBroken(zq::Animator& stone);

}  // namespace game
