#include "game/levels/level_04/Situation_4_2.h"

#include "engine/animation/Skeleton.h"
#include "engine/core/Callback.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_4_2);

namespace {
// The stick attack draws the hero behind the guard he creeps up on.
constexpr int kBehindTheGuard = 5;
}  // namespace

void Situation_4_2::InitSituation() {
    Situation::InitSituation();
    m_Mafia->Init();
    // Read before the attack can change it. If the hero has no skeleton the field keeps its value,
    // 0 at first, and a reset would apply that.
    if (const zq::Skeleton* figure = m_MainCharacter->m_Skeleton.Get()) m_HeroSortingOrder = figure->SortingOrder();
}

void Situation_4_2::StartGame() {
    ShowOptions();
    IngameManager::Instance()->SetCameraOffsetX(3.5f);
    m_MainCharacter->SetTriggerAnimator("Fear");
    m_MainCharacter->SetBoolAnimator("WalkwStick", false);
    StartRoutine(coStartingGame());
}

zq::Routine Situation_4_2::coStartingGame() {
    // Following goes on for one second after the offset changes, giving the camera time to move
    // before it is held.
    co_await Yielders::Get(1);
    IngameManager::Instance()->ActiveCameraFollow(false);
}

// ---- hide ---------------------------------------------------------------------------------------

void Situation_4_2::DoOption1() {
    m_MainCharacter->StartMoveToTarget(m_HidePos->Position(), 3.5f, "WalkScare",
                                       zq::Callback::Bound(this, [this] { StartRoutine(coExecutingDoOption1()); }));
}

zq::Routine Situation_4_2::coExecutingDoOption1() {
    m_MainCharacter->SetTriggerAnimator("Hide");
    co_await Yielders::Get(2);
    m_Mafia->SetTriggerAnimator("TurnAround");
    co_await Yielders::Get(0.5f);
    const zq::Vec3 statues = m_StoneStatues->Position();
    m_Mafia->StartMoveToTarget({statues.x - 3, -2, statues.z}, 3.5f, "Walk", zq::Callback::Bound(this, [this] {
                                   m_Mafia->Transform().SetLocalScale({-1, 1, 1});
                               }));
    co_await Yielders::Get(2);
    m_MainCharacter->StartMoveToTarget(m_HidePos->Position() + zq::Vec3{7, 0, 0}, 3.5f, "WalkScare");
    IngameManager& ingame = *IngameManager::Instance();
    ingame.ActiveCameraFollow(true);
    ingame.SetCameraOffsetX(0);
    co_await Yielders::Get(2);
    co_await PassAndMoveOn(1, 1);
}

// ---- the stick ----------------------------------------------------------------------------------

void Situation_4_2::DoOption2() {
    m_MainCharacter->SetSortingOrder(kBehindTheGuard);
    m_MainCharacter->SetTriggerAnimator("PullStick");
    StartRoutine(coExecutingDoOption2());
}

zq::Routine Situation_4_2::coExecutingDoOption2() {
    co_await Yielders::Get(1);
    // This walk is not awaited. The gun comes out a second after it starts and the failed blow 0.2
    // seconds later, even if the hero is still short of his target.
    m_MainCharacter->StartMoveToTarget(m_BehindMafiaPos->Position(), 3.5f, "WalkwStick");
    co_await Yielders::Get(1);
    m_Mafia->SetTriggerAnimator("PullGun");
    co_await Yielders::Get(0.2f);
    m_MainCharacter->SetTriggerAnimator("StickFail");
    co_await Yielders::Get(1);
    // A lost try stops here without passing or moving on, and ResetSituation prepares the next
    // one.
    ShowResult(2, false);
}

// ---- rescue -------------------------------------------------------------------------------------

// The guard is put back by his store object. The hero is drawn in his own order again: left in
// the attack's order, he would be drawn behind the statues and the door's lock for the rest of
// the level.
void Situation_4_2::ResetSituation() {
    Situation::ResetSituation();
    // Position and pose are set after the base reset, so these values are the ones that stand.
    m_MainCharacter->SetPosition(StartPosition());
    m_MainCharacter->SetTriggerAnimator("Fear");
    m_MainCharacter->SetSortingOrder(m_HeroSortingOrder);
}

// Passed: the guard has walked off to the statues and faces them; the hero crept on past his hiding
// place, the camera following him.
void Situation_4_2::SetUpAsPassed() {
    const zq::Vec3 statues = m_StoneStatues->Position();
    m_Mafia->SetPosition({statues.x - 3, -2, statues.z});
    m_Mafia->Transform().SetLocalScale({-1, 1, 1});
    m_MainCharacter->SetPosition(m_HidePos->Position() + zq::Vec3{7, 0, 0});
    IngameManager& ingame = *IngameManager::Instance();
    ingame.ActiveCameraFollow(true);
    ingame.SetCameraOffsetX(0);
}

}  // namespace game
