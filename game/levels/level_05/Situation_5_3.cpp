/*
 * Runs the two choices at the guarded door as timed routines that share the main scene's light,
 * its animator and the camera. The first choice sets the light to Warning and fails, and
 * ResetSituation returns it to Idle. The second takes the light from its animator, blackens it by
 * hand and moves the door away, then gives both back before the cut to the street and the pass.
 * Cut short in between, it can leave the light dark and its animator off until Level_5 restores
 * them.
 */
#include "game/levels/level_05/Situation_5_3.h"

#include "engine/animation/Animator.h"
#include "engine/core/Callback.h"
#include "engine/render/GlobalLight2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/BlackCover.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_5_3);

namespace {
// Off the map: the door is out of the way while the lights are off.
constexpr zq::Vec3 kDoorAway{1000, 1000, 0};

// A missing light is passed over, but the manager must exist.
void SetLightColour(zq::Color colour) {
    if (zq::GlobalLight2D* light = IngameManager::Instance()->m_GlobalLight.Get()) light->SetColor(colour);
}
}  // namespace

// Taken before coExecutingOption2 can move the door, or kDoorAway could be stored as its home.
void Situation_5_3::OnCreate() { m_FirstDoorPosition = m_Door->Object().Position(); }

void Situation_5_3::InitSituation() {
    Situation::InitSituation();
    m_Ajar->Init();
}

void Situation_5_3::StartGame() {
    ShowOptions();
    IngameManager::Instance()->SetCameraOffsetX(3.5f);
    m_MainCharacter->SetTriggerAnimator("Fear");
    StartRoutine(coStartingGame());
}

zq::Routine Situation_5_3::coStartingGame() {
    co_await Yielders::Get(1);
    IngameManager::Instance()->ActiveCameraFollow(false);
}

// ---- the button in the open ---------------------------------------------------------------------

zq::Routine Situation_5_3::coExecutingOption1() {
    m_MainCharacter->SetTriggerAnimator("PushButton");
    co_await Yielders::Get(1);
    IngameManager::Instance()->TriggerLight("Warning");
    m_MainCharacter->SetTriggerAnimator("Fear");
    m_Ajar->SetTriggerAnimator("TurnAround");
    co_await Yielders::Get(1);
    m_Ajar->SetTriggerAnimator("PullGun");
    ShowResult(1, false);
}

// ---- the lights off -----------------------------------------------------------------------------

zq::Routine Situation_5_3::coExecutingOption2() {
    IngameManager& ingame = *IngameManager::Instance();
    // Off first, so that the animator cannot put its own colour over the black set below.
    ingame.EnableLightAnimator(false);
    // Measured from where he stands: from x = 2 he creeps to 2.75.
    m_MainCharacter->StartMoveToTarget(m_MainCharacter->Transform().Position() + zq::Vec3{0.75f, 0, 0}, 3.5f,
                                       "WalkScare");
    co_await Yielders::Get(0.75f);
    m_MainCharacter->SetTriggerAnimator("PushButton");
    co_await Yielders::Get(1);
    m_Door->Object().SetPosition(kDoorAway);
    m_Door->SetTrigger("Open");
    SetLightColour({0, 0, 0, 1});
    m_MainCharacter->SetSortingLayer("OverPlayer");
    // The routine does not wait for his arrival: he has the four seconds of waits below (1 + 3) to
    // reach the door before the light returns.
    m_MainCharacter->StartMoveToTarget(m_DoorPosition->Position(), 4, "WalkLightOff", zq::Callback::Bound(this, [this] {
                                           m_MainCharacter->SetPosition(m_OutDoorPosition->Position());
                                       }));
    m_Ajar->SetTriggerAnimator("TurnAround");
    co_await Yielders::Get(1);
    m_Ajar->StartMoveToTarget(m_MafiaButtonPosition->Position(), 3.5f, "Walk");
    co_await Yielders::Get(3);
    // The lights come back on: the light animator works again from here, so that a later
    // attempt's "Idle" and "Warning" are not dropped.
    SetLightColour({1, 1, 1, 1});
    ingame.EnableLightAnimator(true);
    m_Door->Object().SetPosition(m_FirstDoorPosition);
    co_await Yielders::Get(1);
    // Following has been off since coStartingGame, so the camera is placed by hand, at the street
    // mark's x.
    co_await coBlackCut(1, [&ingame, this] { ingame.SetCameraPosition({m_OutDoorPosition->Position().x, 0, 0}); });
    co_await Yielders::Get(2);
    co_await PassAndMoveOn(2, 1);
}

// ---- rescue -------------------------------------------------------------------------------------

// The guard is stood back at his post by his store object.
void Situation_5_3::ResetSituation() {
    Situation::ResetSituation();
    IngameManager::Instance()->TriggerLight("Idle");
    m_MainCharacter->SetPosition(StartPosition());
}

}  // namespace game
