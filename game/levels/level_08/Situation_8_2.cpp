/*
 * Plays the two answers at the photo booth as timed sequences of animation triggers, walks and
 * camera offsets. The failing answer switches on three pictures one by one; the passing one sends
 * Rose to pose, brings her back to the hero and moves the level on. Walks run alongside the fixed
 * waits instead of being awaited, so speeds, distances and waits have to be tuned together. The
 * rescue undoes what the failing answer left behind.
 */
#include "game/levels/level_08/Situation_8_2.h"

#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_8_2);

namespace {
constexpr zq::Vec3 kMirrored{-1, 1, 1};
constexpr zq::Vec3 kUnmirrored{1, 1, 1};
}  // namespace

void Situation_8_2::InitSituation() {
    Situation::InitSituation();
    Ingame().SetCameraFollowTarget(&m_Zavo->Object());
    Ingame().SetCameraOffsetX(2);
}

// ---- posing alone -------------------------------------------------------------------------------

zq::Routine Situation_8_2::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_Zavo->SetTriggerAnimator("Level_8_2_Opt1");
    // Counted from the start of the routine, the pictures appear at 2.5, 3.25 and 4 s, Rose reacts
    // at 4.5 s and the result shows at 5.5 s.
    co_await Yielders::Get(1.5f);
    m_Picture1->SetActive(true);
    co_await Yielders::Get(0.75f);
    m_Picture2->SetActive(true);
    co_await Yielders::Get(0.75f);
    m_Picture3->SetActive(true);
    co_await Yielders::Get(0.5f);
    m_Rose->SetTriggerAnimator("Level_8_2_Opt1");
    co_await Yielders::Get(1);
    ShowResult(1, false);
}

// ---- Rose poses ---------------------------------------------------------------------------------

zq::Routine Situation_8_2::coExecutingOption2() {
    co_await Yielders::Get(1);
    Ingame().SetCameraOffsetX(2.5f);
    m_Rose->StartMoveToTarget(m_PosePosition->Position(), 4, "Walk",
                              zq::Callback::Bound(this, [this] { m_Rose->Transform().SetLocalScale(kUnmirrored); }));
    co_await Yielders::Get(2);
    m_Zavo->SetTriggerAnimator("Level_8_2_Opt2");
    co_await Yielders::Get(3.5f);
    m_Zavo->SetTriggerAnimator("Level_8_2_Opt2a");
    // This order is given 5.5 s after the first one, whether or not she has reached the pose mark.
    // Her arrival starts a second routine that poses both of them while this one keeps counting.
    // She should arrive well within 3.5 s: that is when "Idle" is triggered on her below, and a
    // later arrival would put the pose after it.
    m_Rose->StartMoveToTarget(m_Zavo->Object().Position() + zq::Vec3{2, 0, 0}, 4, "Walk",
                              zq::Callback::Bound(this, [this] { StartRoutine(coExecutingOption2a()); }));
    co_await Yielders::Get(2.5f);
    Pass(2);
    co_await Yielders::Get(1);
    m_Rose->SetTriggerAnimator("Idle");
    co_await Yielders::Get(1);
    m_Rose->Transform().SetLocalScale(kMirrored);
    m_Level->MoveToNextSituation();
}

// She sees the picture.
zq::Routine Situation_8_2::coExecutingOption2a() {
    m_Rose->SetTriggerAnimator("Level_8_2_Opt2");
    co_await Yielders::Get(0.35f);
    m_Zavo->SetTriggerAnimator("Idle");
}

// Passed: Rose stands beside him, turned back to him, after her picture.
void Situation_8_2::SetUpAsPassed() {
    Situation::SetUpAsPassed();
    Ingame().SetCameraOffsetX(2.5f);
    // Same spot and camera offset as the played path ends with: 2 to the right of the hero, offset
    // 2.5.
    m_Rose->SetPosition(m_Zavo->Object().Position() + zq::Vec3{2, 0, 0});
    m_Rose->Transform().SetLocalScale(kMirrored);
}

// ---- rescue -------------------------------------------------------------------------------------

void Situation_8_2::ResetSituation() {
    Situation::ResetSituation();
    const zq::Vec3 start = StartPosition();
    m_Rose->SetPosition(start + zq::Vec3{-2, 0, 0});
    m_Zavo->SetPosition(start);
    m_Rose->SetTriggerAnimator("Idle");
    m_Zavo->SetTriggerAnimator("Idle");
    // The failing answer leaves all three pictures on; without this a retry would begin with them
    // already showing.
    for (zq::SceneObject* picture : {m_Picture1.Get(), m_Picture2.Get(), m_Picture3.Get()}) picture->SetActive(false);
}

}  // namespace game
