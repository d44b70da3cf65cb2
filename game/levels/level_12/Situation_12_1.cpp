/*
 * Runs the locked door scene: a look at the door, then either the freezing branch, which leads
 * through a black cut to the next situation, or the kick, which ends in a failed result. Walks are
 * awaited through one shared flag, which is cleared, set by the arrival callback and polled before
 * the script goes on. SetUpAsPassed jumps to the end state of the freezing branch without playing
 * it, and both use ShatterLock for the fragments.
 */
#include "game/levels/level_12/Situation_12_1.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Random.h"
#include "game/common/Yielders.h"
#include "game/core/BlackCover.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_12_1);

void Situation_12_1::InitSituation() {
    Situation::InitSituation();
    Ingame().SetCameraOffsetX(1);
}

// A look at the door before the choice.
zq::Routine Situation_12_1::coStartingGame() {
    co_await Yielders::Get(0.5f);
    co_await GlanceAt(m_Door->Object(), -1.5f, 1.5f, m_MainCharacter->Object(), 1);
    co_await Yielders::Get(0.5f);
    ShowOptions();
}

// ---- freezing the lock ------------------------------------------------------------------------

zq::Routine Situation_12_1::coExecutingOption1() {
    co_await Yielders::Get(1);
    // Cleared before the walk starts: a value left true by an earlier walk would end the wait at
    // once, and clearing it afterwards could lose a very short walk's arrival.
    IsReadyContinue = false;
    m_Rose->StartMoveToTarget(m_DoorPos->Position(), 4, "Walk", ReadyCallback());
    co_await WaitUntilReady();
    co_await Yielders::Get(0.5f);
    m_Rose->SetTriggerAnimator("Level_12_1_Opt1");
    co_await Yielders::Get(1.5f);
    m_Lock->SetActive(false);
    m_LockIce->SetActive(true);
    co_await Yielders::Get(2);
    m_Rose->SetTriggerAnimator("Idle");
    // No wait separates the fragments from the hiding of the iced lock, so one replaces the other
    // without a gap.
    ShatterLock();
    m_LockIce->SetActive(false);
    co_await Yielders::Get(2);
    m_Door->SetTrigger("Open");
    co_await Yielders::Get(1);
    Pass(1);
    co_await Yielders::Get(1);
    m_Rose->SetTriggerAnimator("Idle");
    co_await Yielders::Get(0.5f);
    IsReadyContinue = false;
    m_Rose->StartMoveToTarget(m_DoorPos->Position() + zq::Vec3{3, 0, 0}, 4, "Walk", ReadyCallback());
    co_await WaitUntilReady();
    co_await Yielders::Get(1);
    // Behind the black cover she comes out in the hall, on the far side of the wall.
    co_await coBlackCut(1, [this] {
        // Following goes off before the camera is placed, or it could pull the view back to its
        // target. It stays off for the 1.5 s of waits after the cut.
        Ingame().ActiveCameraFollow(false);
        const zq::Vec3 out = m_OutDoorPos->Position();
        Ingame().SetCameraPosition({out.x, 0, out.z});
        m_Rose->SetPosition(out);
    });
    co_await Yielders::Get(1);
    m_Rose->SetTriggerAnimator("Idle");
    co_await Yielders::Get(0.5f);
    Ingame().ActiveCameraFollow(true);
    m_Level->MoveToNextSituation();
}

// The direction is (h, 1) scaled to length 1, and h grows by 0.2 to 0.4 per piece. The first piece
// has h = -1, so with strength 100 its force is about (-71, 71), up and to the left; at h = 0 a
// piece goes straight up. Empty entries are skipped without advancing h.
void Situation_12_1::ShatterLock() {
    float h = -1;
    for (auto& ref : m_LockPieces) {
        zq::RigidBody2D* piece = ref.Get();
        if (!piece) continue;
        piece->Object().SetActive(true);
        // At least 1 whatever h is, so the divisions below never meet zero.
        const float length = std::sqrt(h * h + 1);
        const float strength = static_cast<float>(Random::Range(50, 250));
        piece->AddForce(zq::Vec2{h / length, 1 / length} * strength);
        piece->Object().SetLocalEuler({0, 0, static_cast<float>(Random::Range(0, 360))});
        h += Random::Range(0.2f, 0.4f);
    }
}

// Passed: the frozen lock lies shattered, the door is open and Rose is out in the hall.
void Situation_12_1::SetUpAsPassed() {
    Situation::SetUpAsPassed();
    m_Lock->SetActive(false);
    m_LockIce->SetActive(false);
    ShatterLock();
    m_Door->SetTrigger("Open");
    // The same spot the black cut uses; the camera is left alone here.
    m_Rose->SetPosition(m_OutDoorPos->Position());
}

// ---- kicking the door -------------------------------------------------------------------------

zq::Routine Situation_12_1::coExecutingOption2() {
    co_await Yielders::Get(1);
    IsReadyContinue = false;
    m_Rose->StartMoveToTarget(m_DoorPos->Position() + zq::Vec3{0.5f, 0, 0}, 4, "Walk", ReadyCallback());
    co_await WaitUntilReady();
    co_await Yielders::Get(1);
    m_Rose->SetTriggerAnimator("Level_12_1_Opt2");
    co_await Yielders::Get(4);
    m_Rose->SetTriggerAnimator("Level_12_1_Opt2a");
    co_await Yielders::Get(1);
    // This branch changes nothing but Rose, and the class has no ResetSituation of its own, so a
    // change to the door or lock here may need its own undoing.
    ShowResult(2, false);
}

}  // namespace game
