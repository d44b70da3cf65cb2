#include "game/levels/level_14/Situation_14_1.h"

#include "engine/animation/Tween.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/ui/PanelIngame.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_14_1);

namespace {
constexpr float kGroundY = -2;
}  // namespace

void Situation_14_1::InitSituation() {
    Situation::InitSituation();
    m_Rose->Init();
    m_Rabbit->Init();
    Ingame().SetCameraOffsetX(0);
    StartRoutine(coInitting());
}

// The drop from the sky. A popup that rebuilds the level asks for the start prompt in the frame of
// the rebuild; it is taken back here, at that frame's end, so that only Rose's landing shows it and
// the level cannot be started, or started twice, while the two are still in the air.
zq::Routine Situation_14_1::coInitting() {
    Ingame().SetCameraOffsetX(1);
    co_await Yielders::EndOfFrame();
    if (PanelIngame* panel = Panel()) panel->ActiveTapToStart(false);
    const zq::Vec3 rabbit = m_Rabbit->Object().Position();
    m_Rabbit->StartMoveToTarget({rabbit.x, kGroundY, rabbit.z}, 4, "Dropping",
                                zq::Callback::Member(this, &Situation_14_1::OnRabbitLanded));
    const zq::Vec3 rose = m_Rose->Object().Position();
    m_Rose->StartMoveToTarget({rose.x, kGroundY, rose.z}, 4, "Fly",
                              zq::Callback::Member(this, &Situation_14_1::OnRoseLanded));
    co_await Yielders::Get(2);
}

void Situation_14_1::OnRabbitLanded() { m_Rabbit->ActiveShadow(true); }

void Situation_14_1::OnRoseLanded() {
    m_Rose->ActiveShadow(true);
    if (PanelIngame* panel = Panel()) panel->ActiveTapToStart(true);
}

zq::Routine Situation_14_1::coStartingGame() {
    co_await Yielders::Get(1);
    m_Rose->StartMoveToTarget(StartPosition(), 4, "Walk");
    IsReadyContinue = false;
    m_Rabbit->StartMoveToTarget(StartPosition() - zq::Vec3{2, 0, 0}, 4, "Walk", ReadyCallback());
    co_await WaitUntilReady();
    co_await Yielders::Get(1);
    Ingame().SetCameraOffsetX(6);
    co_await Yielders::Get(2);
    Ingame().SetCameraOffsetX(1);
    co_await Yielders::Get(1);
    ShowOptions();
}

// ---- pushing the tree over --------------------------------------------------------------------

zq::Routine Situation_14_1::coExecutingOption1() {
    co_await Yielders::Get(1);
    IsReadyContinue = false;
    m_Rabbit->StartMoveToTarget(m_Rabbit->Object().Position() + zq::Vec3{3, 0, 0}, 4, "Walk",
                                zq::Callback::Bound(this, [this] {
                                    m_Rabbit->SetTriggerAnimator("Level_14_1_Opt1");
                                    IsReadyContinue = true;
                                }));
    co_await WaitUntilReady();
    Ingame().SetCameraFollowTarget(&m_Rabbit->Object());
    co_await Yielders::Get(1);
    zq::SceneObject& tree = *m_Tree;
    zq::Tween::MoveLocalY(tree, tree.LocalPosition().y + 0.5f, 0.25f);
    co_await Yielders::Get(0.5f);
    zq::Tween::Rotate(tree, {0, 0, -90}, 0.5f);
    co_await Yielders::Get(1);
    co_await PassAndMoveOn(1, 1);
}

// Passed: the rabbit pushed the tree over three steps on, and the camera stays with him.
void Situation_14_1::SetUpAsPassed() {
    Situation::SetUpAsPassed();
    m_Rabbit->SetPosition(m_Rabbit->Object().Position() + zq::Vec3{3, 0, 0});
    Ingame().SetCameraFollowTarget(&m_Rabbit->Object());
    zq::SceneObject& tree = *m_Tree;
    const zq::Vec3 at = tree.LocalPosition();
    tree.SetLocalPosition({at.x, at.y + 0.5f, at.z});
    tree.SetLocalEuler({0, 0, -90});
}

// ---- shaking it -------------------------------------------------------------------------------

zq::Routine Situation_14_1::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Rabbit->SetTriggerAnimator("Level_14_1_Opt2");
    // Nothing here moves the tree itself: the 4 s let the animation play before the loss.
    co_await Yielders::Get(4);
    ShowResult(2, false);
}

}  // namespace game
