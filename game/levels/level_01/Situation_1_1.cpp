#include "game/levels/level_01/Situation_1_1.h"

#include "engine/core/Callback.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_1_1);

void Situation_1_1::InitSituation() {
    Situation::InitSituation();
    m_Dog->Init();
    m_MainCharacter->ActiveThinking(m_ThinkSprite, 2);
}

// Free the dog (right).
void Situation_1_1::DoOption1() {
    m_MainCharacter->SetTriggerAnimator("Rescue", zq::Callback::Member(this, &Situation_1_1::RescueDogSuccess));
}

// The pass counts only once the rope is off.
void Situation_1_1::RescueDogSuccess() {
    m_Dog->SetTriggerAnimator("Rescue");
    Pass(1);
    StartRoutine(coMoveToNextSituation());
}

zq::Routine Situation_1_1::coMoveToNextSituation() {
    co_await Yielders::Get(2);
    m_Level->MoveToNextSituation();
}

// Tease the dog (wrong).
void Situation_1_1::DoOption2() {
    m_MainCharacter->SetTriggerAnimator("Tease", zq::Callback::Member(this, &Situation_1_1::DogBreakRope));
}

// The camera lets the two of them run out of the picture.
void Situation_1_1::DogBreakRope() {
    m_Dog->SetTriggerAnimator("BreakRope", zq::Callback::Member(this, &Situation_1_1::DogChaseZavo));
    IngameManager::Instance()->ActiveCameraFollow(false);
}

void Situation_1_1::DogChaseZavo() {
    ShowResult(2, false);
    const zq::Vec3 hero = m_MainCharacter->Transform().Position();
    const zq::Vec3 away{hero.x - 10, hero.y, hero.z};
    m_MainCharacter->StartDogChase(away, 5);
    m_Dog->StartDogChase(away, 5);
}

}  // namespace game
