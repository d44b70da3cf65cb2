/*
 * Plays the dolphin scene as timed coroutines: triggers and swims are started, and fixed waits,
 * not arrivals, decide when the next step begins. Option 1 brings the dolphin to the hero, sends
 * both to the target marker, then turns the dolphin back and passes; option 2 is a chain of
 * animations that ends in a failed result. SetUpAsPassed places both characters straight where
 * option 1 leaves them, so the two must be changed together.
 */
#include "game/levels/level_09/Situation_9_1.h"

#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_9_1);

namespace {
constexpr zq::Vec3 kMirrored{-1, 1, 1};
constexpr zq::Vec3 kUnmirrored{1, 1, 1};
}  // namespace

void Situation_9_1::InitSituation() {
    Situation::InitSituation();
    m_Dophin->Init();
}

// ---- calling the dolphin ------------------------------------------------------------------------

zq::Routine Situation_9_1::coExecutingOption1() {
    co_await Yielders::Get(1);
    m_Zavo->SetTriggerAnimator("Level_9_1_Opt1");
    co_await Yielders::Get(0.45f);
    m_Dophin->SetTriggerAnimator("Level_9_1_Opt1");
    co_await Yielders::Get(1);
    m_Dophin->StartMoveToTarget({m_Zavo->Object().Position().x, kDolphinHeight, 0}, 6, "Swim",
                                zq::Callback::Bound(this, [this] { m_Dophin->Transform().SetLocalScale(kMirrored); }));
    co_await Yielders::Get(2);
    // Set again although the arrival callback does the same: the crossing starts after 2 seconds
    // whether or not the first swim has ended, and it must start mirrored.
    m_Dophin->Transform().SetLocalScale(kMirrored);
    const zq::Vec3 target = m_TargetPosition->Position();
    // Both swim to the same x, but the dolphin keeps its own height while the hero takes the
    // marker's full position.
    m_Dophin->StartMoveToTarget({target.x, kDolphinHeight, 0}, 6, "Swim");
    m_Zavo->StartMoveToTarget(target, 6, "Swim");
    co_await Yielders::Get(7);
    m_Dophin->Transform().SetLocalScale(kUnmirrored);
    const zq::Vec3 start = StartPosition();
    // One unit left of the start, so a start x of 4 gives 3. The swim back is not awaited; the
    // pass begins while it is under way.
    m_Dophin->StartMoveToTarget({start.x - 1, start.y, 0}, 6, "Swim");
    co_await PassAndMoveOn(1, 3);
}

// Passed: the dolphin carried him across and swam back to where it waited; he is at the far side.
void Situation_9_1::SetUpAsPassed() {
    const zq::Vec3 start = StartPosition();
    m_Dophin->SetPosition({start.x - 1, start.y, 0});
    m_Dophin->Transform().SetLocalScale(kUnmirrored);
    m_Zavo->SetPosition(m_TargetPosition->Position());
}

// ---- grabbing its fin ---------------------------------------------------------------------------

zq::Routine Situation_9_1::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Zavo->SetTriggerAnimator("Level_9_1_Opt2");
    co_await Yielders::Get(1.5f);
    m_Zavo->SetTriggerAnimator("Level_9_1_Opt2a");
    co_await Yielders::Get(1);
    m_Dophin->SetTriggerAnimator("Level_9_1_Opt2");
    co_await Yielders::Get(1);
    m_Zavo->SetTriggerAnimator("Level_9_1_Opt2b");
    ShowResult(2, false);
}

}  // namespace game
