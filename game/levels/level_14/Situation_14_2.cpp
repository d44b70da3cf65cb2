#include "game/levels/level_14/Situation_14_2.h"

#include "engine/animation/Animator.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/levels/common/StoneBreak.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_14_2);

void Situation_14_2::InitSituation() {
    Situation::InitSituation();
    Ingame().SetCameraOffsetX(1);
}

zq::Routine Situation_14_2::coStartingGame() {
    co_await Yielders::Get(1);
    Ingame().SetCameraOffsetX(7);
    co_await Yielders::Get(2);
    Ingame().SetCameraOffsetX(1);
    co_await Yielders::Get(1);
    ShowOptions();
}

// Neither of them strikes the "Pass" pose: the rabbit is busy and Rose is only coming up.
// ---- the dynamite -----------------------------------------------------------------------------

zq::Routine Situation_14_2::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_Rabbit->SetupThrowObject(m_TNT.Get(), {1, 1}, 100);
    m_Rabbit->SetTriggerAnimator("Level_14_2_Opt1");
    co_await Yielders::Get(1);
    m_Rose->SetTriggerAnimator("Level_14_2_Opt1");
    co_await Yielders::Get(3);
    // The dynamite is a physics body, so the blast is moved to wherever it lies now, just before
    // it plays.
    m_ExplodeEffect->Object().SetPosition(m_TNT->Object().Position());
    m_ExplodeEffect->Play();
    m_Rabbit->SetTriggerAnimator("Level_14_2_Opt1a");
    m_Rose->SetTriggerAnimator("Level_14_2_Opt1a");
    co_await Yielders::Get(0.25f);
    // Hidden a quarter of a second into the blast, so that the effect is already running when the
    // dynamite vanishes.
    m_TNT->Object().SetActive(false);
    co_await Yielders::Get(2);
    ShowResult(1, false);
}

// ---- the punches ------------------------------------------------------------------------------

zq::Routine Situation_14_2::coExecutingOption2() {
    co_await Yielders::Get(1);
    IsReadyContinue = false;
    m_Rabbit->StartMoveToTarget(m_PunchPos->Position(), 4, "Walk", zq::Callback::Bound(this, [this] {
                                    m_Rabbit->SetTriggerAnimator("Level_14_2_Opt2");
                                    StartRoutine(coExecutingOption2a());
                                }));
    co_await WaitUntilReady();
    m_Rabbit->SetTriggerAnimator("Idle");
    co_await Yielders::Get(1);
    Pass(2);
    IsReadyContinue = false;
    m_Rose->StartMoveToTarget(m_Rabbit->Object().Position() - zq::Vec3{2.5f, 0, 0}, 4, "WalkSmile", ReadyCallback());
    co_await WaitUntilReady();
    co_await Yielders::Get(1.5f);
    m_Level->MoveToNextSituation();
}

// Fourteen blows, 4.9 s in all: the boulder shakes at every one, but cracks further only in every
// other, while "Speed" lets its breaking run.
zq::Routine Situation_14_2::coExecutingOption2a() {
    co_await coBreakStoneByBlows(*m_Stone, *m_Stone2);
    IsReadyContinue = true;
}

// Passed: the rabbit has punched the boulder to rubble, Rose a step behind him.
void Situation_14_2::SetUpAsPassed() {
    Situation::SetUpAsPassed();
    LeaveStoneBroken(*m_Stone);
    m_Rabbit->SetPosition(m_PunchPos->Position());
    m_Rose->SetPosition(m_PunchPos->Position() - zq::Vec3{2.5f, 0, 0});
}

// ---- rescue -----------------------------------------------------------------------------------

void Situation_14_2::ResetSituation() { StartRoutine(coResetingSituation()); }

// Both come back from the left; the situation opens again once the rabbit is on his mark.
zq::Routine Situation_14_2::coResetingSituation() {
    const zq::Vec3 start = StartPosition();
    m_Rose->SetTriggerAnimator("Idle");
    m_Rose->SetPosition(start - zq::Vec3{7.5f, 0, 0});
    m_Rabbit->SetTriggerAnimator("Idle");
    m_Rabbit->SetPosition(start - zq::Vec3{5, 0, 0});
    co_await Yielders::Get(1);
    m_Rabbit->StartMoveToTarget(start, 3.5f, "Walk",
                                zq::Callback::Bound(this, [this] { Situation::ResetSituation(); }));
    m_Rose->StartMoveToTarget(start - zq::Vec3{2.5f, 0, 0}, 3.5f, "WalkSmile");
}

}  // namespace game
