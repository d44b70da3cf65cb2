/*
 * Plays a stone's break animation in timed bursts or all at once, through its "Speed" parameter.
 */
#include "game/levels/common/StoneBreak.h"

#include "game/common/Yielders.h"

namespace game {

zq::Routine coBreakStoneByBlows(zq::Animator& stone, zq::Animator& shaker) {
    co_await Yielders::Get(1);
    stone.SetTrigger("Break1");
    for (int i = 0; i < 7; ++i) {
        stone.SetFloat("Speed", 0);
        shaker.SetTrigger("Vibrate");
        co_await Yielders::Get(0.35f);
        // The last stroke leaves "Speed" at this value, so the break is not halted when the
        // routine ends.
        stone.SetFloat("Speed", 0.65f);
        shaker.SetTrigger("Vibrate");
        co_await Yielders::Get(0.35f);
    }
}

void LeaveStoneBroken(zq::Animator& stone) {
    stone.SetFloat("Speed", 1000);
    stone.SetTrigger("Break1");
}

}  // namespace game
