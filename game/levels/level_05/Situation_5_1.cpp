#include "game/levels/level_05/Situation_5_1.h"

#include "engine/core/Callback.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_5_1);

// ---- the spray ----------------------------------------------------------------------------------

zq::Routine Situation_5_1::coExecutingOption1() {
    m_MainCharacter->SetTriggerAnimator("Spray");
    co_await Yielders::Get(3);
    m_FrozenLaserPole->SetActive(true);
    m_LaserPole->SetActive(false);
    co_await Yielders::Get(1);
    co_await PassAndMoveOn(1, 2);
}

// ---- the glass ----------------------------------------------------------------------------------

// He sets off for the beams only once the glass is in his hand.
void Situation_5_1::DoOption2() {
    m_MainCharacter->SetTriggerAnimator("UseGlass", zq::Callback::Bound(this, [this] {
                                            m_MainCharacter->StartMoveToTarget(
                                                m_LaserPosition->Position(), 3, "WalkGlass",
                                                zq::Callback::Bound(this, [this] { StartRoutine(coDestroyGlass()); }));
                                        }));
}

zq::Routine Situation_5_1::coDestroyGlass() {
    m_MainCharacter->SetTriggerAnimator("ExplodeGlass");
    co_await Yielders::Get(2);
    ShowResult(2, false);
}

// Passed: the sprayed barrier stands frozen in place of the beams.
void Situation_5_1::SetUpAsPassed() {
    Situation::SetUpAsPassed();
    m_FrozenLaserPole->SetActive(true);
    m_LaserPole->SetActive(false);
}

}  // namespace game
