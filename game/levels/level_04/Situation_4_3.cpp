/*
 * Plays the locked door, with a crowbar or a mask as the choice. The crowbar is a single timed
 * routine that ends in ShowResult with false. The mask branch is two routines joined by an
 * animation callback, and it ends by handing over to the level. ResetSituation returns the hero to
 * his start position and thinking pose.
 */
#include "game/levels/level_04/Situation_4_3.h"

#include "engine/animation/Animator.h"
#include "engine/core/Callback.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/BlackCover.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_4_3);

void Situation_4_3::StartGame() {
    ShowOptions();
    IngameManager::Instance()->SetCameraOffsetX(1);
    m_MainCharacter->SetTriggerAnimator("Think");
}

// ---- the crowbar --------------------------------------------------------------------------------

zq::Routine Situation_4_3::coExecutingOption1() {
    m_MainCharacter->SetTriggerAnimator("Idle");
    co_await Yielders::Get(0.03f);
    // The target is one unit right of wherever he stands. No arrival callback is passed, so the
    // half-second wait below alone decides when the crowbar comes out.
    m_MainCharacter->StartMoveToTarget(m_MainCharacter->Transform().Position() + zq::Vec3{1, 0, 0}, 3.5f, "Walk");
    co_await Yielders::Get(0.5f);
    m_MainCharacter->SetTriggerAnimator("Crowbar");
    co_await Yielders::Get(2);
    m_MainCharacter->SetTriggerAnimator("CrowbarBreak");
    ShowResult(1, false);
}

// ---- the mask and the lock -----------------------------------------------------------------------

// Nothing goes on until the mask is on: the lock scene starts when "PullMask" reports its end.
zq::Routine Situation_4_3::coExecutingOption2() {
    m_MainCharacter->SetTriggerAnimator("Idle");
    co_await Yielders::Get(0.03f);
    m_MainCharacter->SetTriggerAnimator("PullMask", zq::Callback::Bound(this, [this] {
                                            m_MainCharacter->SetSkin(std::string("mask"));
                                            m_MainCharacter->SetTriggerAnimator("Unlock");
                                            StartRoutine(coExecutingOption2_2());
                                        }));
}

zq::Routine Situation_4_3::coExecutingOption2_2() {
    co_await Yielders::Get(3);
    // The lock goes on a fixed 3-second count from the start of "Unlock", not on a callback, so a
    // longer animation needs a longer wait.
    m_Lock->SetActive(false);
    m_MainCharacter->SetTriggerAnimator("UnlockDoorDone");
    co_await Yielders::Get(0.5f);
    m_Door->SetTrigger("Open");
    co_await Yielders::Get(0.5f);
    Pass(2);
    co_await Yielders::Get(1);
    const zq::Vec3 door = m_Door->Object().Position();
    // Only x and z come from the door; keeping his own y stops him drifting up or down towards the
    // door's origin.
    m_MainCharacter->StartMoveToTarget({door.x, m_MainCharacter->Transform().Position().y, door.z}, 3.5f, "Walk");
    co_await Yielders::Get(1);
    // Nothing is moved during the cut, hence the empty callback; the level advances only once the
    // cut's routine has finished.
    co_await coBlackCut(0.75f, [] {});
    m_Level->MoveToNextSituation();
}

// ---- rescue -------------------------------------------------------------------------------------

void Situation_4_3::ResetSituation() {
    Situation::ResetSituation();
    m_MainCharacter->SetPosition(StartPosition());
    m_MainCharacter->SetTriggerAnimator("Think");
}

}  // namespace game
