#include "game/levels/level_11/Situation_11_1.h"

#include "engine/animation/Animator.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/BlackCover.h"
#include "game/core/CameraFollower.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_11_1);

void Situation_11_1::InitSituation() {
    Situation::InitSituation();
    Ingame().SetCameraOffsetX(1);
}

zq::Routine Situation_11_1::coStartingGame() {
    Ingame().SetCameraOffsetX(3.5f);
    co_await Yielders::EndOfFrame();
    ShowOptions();
}

// ---- the button where he stands ---------------------------------------------------------------

zq::Routine Situation_11_1::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_MainCharacter->SetTriggerAnimator("Level_11_1_Opt");
    co_await Yielders::Get(1.5f);
    m_FloorDoor->SetTrigger("Open");
    co_await Yielders::Get(0.5f);
    const zq::Vec3 at = m_MainCharacter->Transform().Position();
    const zq::Vec3 landing{at.x, at.y - 10, at.z};
    LetCameraDownTheHatch(landing.y + kCellarView);
    m_MainCharacter->StartMoveToTarget(landing, 10, "Fall");
    co_await Yielders::Get(2);
    ShowResult(1, false);
}

// The camera's band stops it 1 under the floor, and he lands 10 under it: it may follow him down
// the hatch into the cellar, as far as keeps the hatch in the picture. The band is the whole
// game's: it is put back when the level goes.
void Situation_11_1::LetCameraDownTheHatch(float lowest) {
    CameraFollower* follower = Ingame().m_CameraFollower.Get();
    if (!follower || follower->minY <= lowest) return;
    if (!m_CameraFloorMoved) m_CameraFloor = follower->minY;
    m_CameraFloorMoved = true;
    follower->minY = lowest;
}

void Situation_11_1::OnDestroy() {
    if (!m_CameraFloorMoved) return;
    if (IngameManager* ingame = IngameManager::Instance())
        if (CameraFollower* follower = ingame->m_CameraFollower.Get()) follower->minY = m_CameraFloor;
}

// ---- the red button by the door ---------------------------------------------------------------

void Situation_11_1::DoOption2() {
    // Let go before the routine's first wait, so the camera stays where it is while he walks to
    // the button and the door.
    Ingame().ActiveCameraFollow(false);
    StartRoutine(coExecutingOption2());
}

zq::Routine Situation_11_1::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_MainCharacter->StartMoveToTarget(m_RedButtonPos->Position(), 4, "Walk", zq::Callback::Bound(this, [this] {
                                           m_MainCharacter->SetTriggerAnimator("Level_11_1_Opt");
                                       }));
    co_await Yielders::Get(3);
    m_Door->SetTrigger("Open");
    co_await Yielders::Get(1);
    m_MainCharacter->StartMoveToTarget(m_DoorPos->Position(), 4, "Walk");
    co_await Yielders::Get(2);
    Ingame().ActiveCameraFollow(false);
    // The camera is put at height 0 whatever the height of the next room, and settles on him.
    co_await coBlackCut(1, [this] {
        Ingame().ActiveCameraFollow(true);
        const zq::Vec3 next = m_NextRoomPos->Position();
        Ingame().SetCameraPosition({next.x, 0, 0});
        m_MainCharacter->SetPosition(next);
        Ingame().SetCameraOffsetX(1);
        Ingame().ActiveCameraFollow(true);
    });
    co_await Yielders::Get(0.5f);
    co_await PassAndMoveOn(2, 2);
}

// Passed: the door he opened stands open and he is in the next room, the camera on him.
void Situation_11_1::SetUpAsPassed() {
    m_Door->SetTrigger("Open");
    Ingame().ActiveCameraFollow(true);
    m_MainCharacter->SetPosition(m_NextRoomPos->Position());
    Ingame().SetCameraOffsetX(1);
}

}  // namespace game
