#include "game/levels/level_10/Situation_10_2.h"

#include <cmath>

#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_10_2);

void Situation_10_2::InitSituation() {
    Situation::InitSituation();
    m_GlassCage->SetActive(false);
    m_Wolf->Init();
}

zq::Routine Situation_10_2::coStartingGame() {
    IngameManager::Instance()->SetCameraOffsetX(2.5f);
    co_await Yielders::EndOfFrame();
    m_MainCharacter->SetTriggerAnimator("Fear");
    co_await Yielders::Get(1);
    ShowOptions();
}

// ---- call the wolf over -----------------------------------------------------------------------

zq::Routine Situation_10_2::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("Level_10_2_Opt1");
    co_await Yielders::Get(2.5f);
    m_Wolf->SetTriggerAnimator("Push");
    co_await Yielders::Get(1);
    m_GlassCage->SetActive(true);
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("Level_10_2_Opt1a");
    co_await Yielders::Get(1);
    ShowResult(1, false);
}

// ---- throw the ball ---------------------------------------------------------------------------

// The ball leaves his hand early in "Level_10_2_Opt2a" and is still rolling when the wolf sets off.
zq::Routine Situation_10_2::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Zavo->SetupThrowObject(m_Ball.Get(), {1, 0.6f}, 500);
    m_Zavo->SetTriggerAnimator("Level_10_2_Opt2");
    co_await Yielders::Get(1.5f);
    m_Zavo->SetTriggerAnimator("Level_10_2_Opt2a");
    co_await Yielders::Get(1.5f);
    m_Wolf->StartMoveToTarget(m_Wolf->Transform().Position() + zq::Vec3{10, 0, 0}, 5, "Run");
    co_await Yielders::Get(1.5f);
    m_Ball->Object().SetActive(false);
    co_await PassAndMoveOn(2, 1);
}

// Passed: the ball is gone and the wolf faces the way it ran after it.
void Situation_10_2::SetUpAsPassed() {
    Situation::SetUpAsPassed();
    m_Ball->Object().SetActive(false);
    zq::SceneObject& wolf = m_Wolf->Transform();
    const zq::Vec3 scale = wolf.LocalScale();
    wolf.SetLocalScale({std::fabs(scale.x), scale.y, scale.z});
}

// ---- rescue -----------------------------------------------------------------------------------

// The hero walks back in from the left before the store objects are put back and the opening
// plays again.
void Situation_10_2::ResetSituation() {
    // Done at once, because the base reset waits for the end of the walk and the cage would
    // otherwise still be there while he walks in.
    m_GlassCage->SetActive(false);
    StartRoutine(coReseting());
}

zq::Routine Situation_10_2::coReseting() {
    IngameManager::Instance()->SetCameraOffsetX(0);
    m_MainCharacter->SetTriggerAnimator("Idle");
    co_await Yielders::EndOfFrame();
    const zq::Vec3 start = StartPosition();
    m_MainCharacter->SetPosition(start - zq::Vec3{5, 0, 0});
    m_MainCharacter->StartMoveToTarget(start, 3.5f, "Walk", zq::Callback::Bound(this, [this] {
                                           m_MainCharacter->SetTriggerAnimator("Fear");
                                           Situation::ResetSituation();
                                       }));
}

}  // namespace game
