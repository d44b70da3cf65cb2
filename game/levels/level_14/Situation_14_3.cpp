/*
 * Plays the gate scene as timed routines: a look at the gate, then the routine of the chosen
 * option, and a fresh walk in when the situation is reset. Walks and tweens are started and left
 * to run beside the routine, which goes on after fixed waits and not on arrival. Moving a marker
 * or changing a speed therefore means checking the waits that follow it. The first option moves
 * the level on itself; the second ends in a lost result.
 */
#include "game/levels/level_14/Situation_14_3.h"

#include "engine/animation/Tween.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_14_3);

void Situation_14_3::InitSituation() {
    Situation::InitSituation();
    Ingame().SetCameraOffsetX(1);
}

zq::Routine Situation_14_3::coStartingGame() {
    co_await GlanceAt(m_Gate->Object(), 0, 2, m_Rabbit->Object(), 1);
    co_await Yielders::Get(1);
    ShowOptions();
}

// ---- the lock ---------------------------------------------------------------------------------

// From here on the gate is drawn over the actors: Rose passes under it.
zq::Routine Situation_14_3::coExecutingOption1() {
    m_Gate->SetSortingLayer("OverPlayer");
    co_await Yielders::Get(1);
    m_Rabbit->StartMoveToTarget(m_UnlockPos->Position(), 4, "Walk",
                                zq::Callback::Bound(this, [this] { m_Rabbit->SetTriggerAnimator("Level_14_3_Opt1"); }));
    // Counted from the start of the walk, not from arrival, so it has to cover both the walk and
    // the lock animation that the arrival callback triggers.
    co_await Yielders::Get(3.5f);
    zq::SceneObject& gate = m_Gate->Object();
    Ingame().SetCameraFollowTarget(&gate);
    zq::Tween::MoveLocalY(gate, 7, 1);
    co_await Yielders::Get(3);
    // The pass is given while the scene is still playing; the move to the next situation waits
    // until Rose has walked and the gate is down.
    Pass(1);
    Ingame().SetCameraOffsetX(-3);
    co_await Yielders::Get(1);
    m_Rabbit->SetTriggerAnimator("Level_14_3_Opt1a");
    m_Rose->StartMoveToTarget(m_GatePos->Position(), 4, "Walk");
    m_Rose->SetSortingOrder(6);
    co_await Yielders::Get(3);
    // The heights are absolute local ones: up to 7 before, down to 2.5 here. Rose has had 3 s to
    // get through, so a longer walk needs a longer wait above.
    zq::Tween::MoveLocalY(gate, 2.5f, 1);
    co_await Yielders::Get(1);
    m_Level->MoveToNextSituation();
}

// ---- charging the gate ------------------------------------------------------------------------

zq::Routine Situation_14_3::coExecutingOption2() {
    co_await Yielders::Get(1);
    // Stops 2.5 short of the marker: with m_GatePos at x = 10 he charges from 7.5.
    m_Rabbit->StartMoveToTarget(m_GatePos->Position() - zq::Vec3{2.5f, 0, 0}, 4, "Walk",
                                zq::Callback::Bound(this, [this] { m_Rabbit->SetTriggerAnimator("Level_14_3_Opt2"); }));
    co_await Yielders::Get(4);
    m_BreakPoint->SetActive(true);
    co_await Yielders::Get(1);
    m_Rabbit->SetTriggerAnimator("Level_14_3_Opt2a");
    m_Rose->SetTriggerAnimator("Fail");
    co_await Yielders::Get(1.5f);
    ShowResult(2, false);
}

// ---- rescue -----------------------------------------------------------------------------------

void Situation_14_3::ResetSituation() { StartRoutine(coResetingSituation()); }

// Both are set back by 5 from where they will stand, the rabbit from start - 5 to start and Rose
// from start - 7.5 to start - 2.5. At the same speed of 3.5 they keep their gap of 2.5.
zq::Routine Situation_14_3::coResetingSituation() {
    const zq::Vec3 start = StartPosition();
    m_BreakPoint->SetActive(false);
    m_Rose->SetTriggerAnimator("Idle");
    m_Rose->SetPosition(start - zq::Vec3{7.5f, 0, 0});
    m_Rabbit->SetTriggerAnimator("Idle");
    m_Rabbit->SetPosition(start - zq::Vec3{5, 0, 0});
    co_await Yielders::Get(1);
    // The base reset runs only on the rabbit's arrival. It is called by its qualified name, since
    // a plain ResetSituation() would start this routine again.
    m_Rabbit->StartMoveToTarget(start, 3.5f, "Walk",
                                zq::Callback::Bound(this, [this] { Situation::ResetSituation(); }));
    m_Rose->StartMoveToTarget(start - zq::Vec3{2.5f, 0, 0}, 3.5f, "WalkSmile");
}

}  // namespace game
