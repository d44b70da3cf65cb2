/*
 * Stages the sleeping gangster scene, where the second option is the one that passes. Walking up
 * to him is timed by fixed waits and ends in a failed result, while sneaking past waits for each
 * walk to arrive and repeats one shared step twice. A retry goes through a routine that walks Rose
 * back in, and the base class's reset is held back until she arrives.
 */
#include "game/levels/level_12/Situation_12_2.h"

#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_12_2);

void Situation_12_2::InitSituation() {
    Situation::InitSituation();
    Ingame().SetCameraOffsetX(1);
    m_Mafia->Init();
    // Triggered after Init, so that sleep is the last state asked of him.
    m_Mafia->SetTriggerAnimator("Sleep");
}

zq::Routine Situation_12_2::coStartingGame() {
    m_Rose->SetTriggerAnimator("Fear");
    co_await Yielders::Get(1);
    co_await GlanceAt(m_Mafia->Object(), -1, 2, m_Rose->Object(), 1);
    co_await Yielders::Get(1);
    ShowOptions();
}

// ---- straight up to him -----------------------------------------------------------------------

zq::Routine Situation_12_2::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_Rose->SetTriggerAnimator("Idle");
    // Rose is still in the opening's fear; this gives Idle a frame of its own, so that two
    // triggers are not set in the same frame.
    co_await Yielders::EndOfFrame();
    m_Rose->SetTriggerAnimator("Level_12_2_Opt1");
    co_await Yielders::Get(1);
    // She heads for four units short of him, so with him at x = 20 she aims for 16. The walk is
    // not awaited: he wakes 0.5 s after she sets off, pulls the gun at 2 s, and the result shows
    // at 3 s.
    m_Rose->StartMoveToTarget(m_Mafia->Object().Position() - zq::Vec3{4, 0, 0}, 2.5f, "Level_12_2_Opt1a");
    co_await Yielders::Get(0.5f);
    m_Mafia->SetTriggerAnimator("Awake");
    co_await Yielders::Get(0.5f);
    m_Mafia->SetTriggerAnimator("Level_12_2_Opt1");
    co_await Yielders::Get(1);
    m_Mafia->SetTriggerAnimator("PullGun");
    co_await Yielders::Get(1);
    ShowResult(1, false);
}

// ---- sneaking past ----------------------------------------------------------------------------

zq::Routine Situation_12_2::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Rose->SetTriggerAnimator("Idle");
    co_await Yielders::EndOfFrame();
    m_Rose->SetTriggerAnimator("Level_12_2_Opt2");
    co_await Yielders::Get(1);
    co_await coSneakingStep();
    // The step leaves the camera on the gangster with offset -2, so each call is followed by
    // handing it back to Rose.
    Ingame().SetCameraFollowTarget(&m_Rose->Object());
    Ingame().SetCameraOffsetX(1);
    co_await coSneakingStep();
    Ingame().SetCameraFollowTarget(&m_Rose->Object());
    Ingame().SetCameraOffsetX(1);
    IsReadyContinue = false;
    m_Rose->StartMoveToTarget(m_Rose->Object().Position() + zq::Vec3{10, 0, 0}, 3.5f, "Level_12_2_Opt2a",
                              ReadyCallback());
    co_await WaitUntilReady();
    m_Rose->SetTriggerAnimator("Level_12_2_Opt2b");
    co_await Yielders::Get(1);
    co_await PassAndMoveOn(2, 1);
}

// The goal is taken from where she stands, so calls add up: from x = 0 she reaches 3, then 6. He
// is asleep again at the end, as he was at the start, which is what lets the step be repeated.
zq::Routine Situation_12_2::coSneakingStep() {
    IsReadyContinue = false;
    m_Rose->StartMoveToTarget(m_Rose->Object().Position() + zq::Vec3{3, 0, 0}, 2.5f, "Level_12_2_Opt2a",
                              ReadyCallback());
    co_await WaitUntilReady();
    Ingame().SetCameraFollowTarget(&m_Mafia->Object());
    Ingame().SetCameraOffsetX(-2);
    co_await Yielders::Get(1);
    m_Mafia->SetTriggerAnimator("Awake");
    co_await Yielders::Get(1);
    m_Mafia->SetTriggerAnimator("Sleep");
    co_await Yielders::Get(1);
}

// ---- rescue -----------------------------------------------------------------------------------

void Situation_12_2::ResetSituation() { StartRoutine(coResetingSituation()); }

// She comes back from five units behind her mark while he settles back to sleep; the opening
// plays again once she is there.
zq::Routine Situation_12_2::coResetingSituation() {
    m_Mafia->SetTriggerAnimator("Idle");
    m_Rose->SetTriggerAnimator("Idle");
    // With a start mark at x = 10 she reappears at 5 and walks the rest.
    m_Rose->SetPosition(StartPosition() - zq::Vec3{5, 0, 0});
    Ingame().SetCameraFollowTarget(&m_Rose->Object());
    Ingame().SetCameraOffsetX(1);
    co_await Yielders::Get(1);
    m_Mafia->SetTriggerAnimator("Sleep");
    // The routine ends while she is still walking. Calling the base reset here directly, not on
    // arrival, would restart the scene under her walk.
    m_Rose->StartMoveToTarget(StartPosition(), 3.5f, "Walk",
                              zq::Callback::Bound(this, [this] { Situation::ResetSituation(); }));
}

}  // namespace game
