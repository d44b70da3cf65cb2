/*
 * Plays two ways of breaking a stone that share one breaking routine and differ in the ship's
 * animations and the ending. Each option lowers IsReadyContinue, starts the breaking beside itself
 * and waits until that routine raises the flag. The ram then sets off the blast and the lose wait,
 * while the drill reports a pass and moves the level on. ResetSituation restores ship and stone
 * before flying in again.
 */
#include "game/levels/level_15/Situation_15_2.h"

#include "engine/animation/Animator.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_15_2);

void Situation_15_2::InitSituation() {
    Situation::InitSituation();
    IngameManager::Instance()->SetCameraOffsetX(1);
}

void Situation_15_2::StartGame() { StartRoutine(coStartingGame()); }

zq::Routine Situation_15_2::coStartingGame() {
    // There is no camera tour here; the base start is only put off to the end of the frame.
    co_await Yielders::EndOfFrame();
    Situation::StartGame();
}

// The stone's break runs only while "Speed" is up, so it cracks stroke by stroke.
zq::Routine Situation_15_2::coBreakingStone() {
    // Adds to the second the caller has already waited, so the stone starts to break 2 s after the
    // ship's animation is triggered.
    co_await Yielders::Get(1);
    m_Stone->SetTrigger("Break1");
    for (int i = 0; i < 7; ++i) {
        // Set straight after the trigger, so the break is held at its beginning for the first 0.35
        // s.
        m_Stone->SetFloat("Speed", 0);
        m_Stone2->SetTrigger("Vibrate");
        co_await Yielders::Get(0.35f);
        m_Stone->SetFloat("Speed", 0.65f);
        m_Stone2->SetTrigger("Vibrate");
        co_await Yielders::Get(0.35f);
    }
    IsReadyContinue = true;
}

// These two are not coroutines themselves: without a co_await they simply hand back the routine
// made by coBreakingStone, and StartRoutine runs that.
zq::Routine Situation_15_2::coExecutingOption1a() { return coBreakingStone(); }
zq::Routine Situation_15_2::coExecutingOption2a() { return coBreakingStone(); }

// ---- ram it -----------------------------------------------------------------------------------

void Situation_15_2::DoOption1() { StartRoutine(coExecutingOption1()); }

zq::Routine Situation_15_2::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_Spaceship->SetTriggerAnimator("Level_15_2_Opt1");
    co_await Yielders::Get(1);
    // Lowered before the breaking starts, or a flag left up would end the wait at once. The wait
    // then lasts about 5.9 s: 1 s of delay and 4.9 s of blows.
    IsReadyContinue = false;
    StartRoutine(coExecutingOption1a());
    co_await WaitUntilReady();
    m_ExplodeEffect->Play();
    m_Spaceship->SetTriggerAnimator("Level_15_2_Opt1a");
    m_Zavo->SetTriggerAnimator("Fear");
    co_await Yielders::Get(1);
    ShowResult(1, false);
}

// ---- drill through ----------------------------------------------------------------------------

void Situation_15_2::DoOption2() { StartRoutine(coExecutingOption2()); }

zq::Routine Situation_15_2::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Spaceship->SetTriggerAnimator("Level_15_2_Opt2");
    co_await Yielders::Get(1);
    IsReadyContinue = false;
    StartRoutine(coExecutingOption2a());
    co_await WaitUntilReady();
    co_await Yielders::Get(1);
    // The drilling animation is kept for one more second after the last blow, then ended before
    // the pass is reported.
    m_Spaceship->SetTriggerAnimator("Idle");
    co_await Yielders::Get(1);
    PassSituation();
    ShowResult(2, true);
    co_await Yielders::Get(1);
    m_Level->MoveToNextSituation();
}

void Situation_15_2::ShowResult(int opt, bool isCorrect) {
    MarkResult(opt, isCorrect);
    if (isCorrect) m_Zavo->SetTriggerAnimator("Pass");
    else StartRoutine(coOnWaitingShowLose());
}

// ---- rescue -----------------------------------------------------------------------------------

// The ship drops back 20 and flies in again to a whole stone.
void Situation_15_2::ResetSituation() { StartRoutine(coResetSituation()); }

zq::Routine Situation_15_2::coResetSituation() {
    m_Zavo->SetTriggerAnimator("Idle");
    m_Spaceship->SetTriggerAnimator("Idle");
    // Counted from where the ship is now, not from the start mark: at x = 100 it is put at 80.
    m_Spaceship->SetPosition(m_Spaceship->Transform().Position() - zq::Vec3{20, 0, 0});
    // Takes the stone out of its break. Speed needs no reset, as coBreakingStone sets it to 0 on
    // the next try.
    m_Stone->SetTrigger("Idle");
    co_await Yielders::Get(1);
    // The ship is the level's main character, so this flies the same ship that was just set back.
    // The base reset waits for its arrival.
    m_MainCharacter->StartMoveToTarget(StartPosition(), 8, "Walk",
                                       zq::Callback::Bound(this, [this] { Situation::ResetSituation(); }));
}

}  // namespace game
