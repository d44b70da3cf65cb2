/*
 * Runs the meeting with Rose, with the light object as the one lasting change in the scene. Set-up
 * switches it off and puts her in her waiting pose, the opening animates both and shows the
 * options, and option 1 switches it on between paired triggers before passing. Option 2 fails
 * without touching it.
 */
#include "game/levels/level_09/Situation_9_3.h"

#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/Level.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_9_3);

void Situation_9_3::InitSituation() {
    Situation::InitSituation();
    m_Light->SetActive(false);
    m_Rose->Init();
    m_Rose->SetTriggerAnimator("Level_9_3_0");
}

// Works only for triggers that both animators know under the same name; where the two differ, as
// in the opening, each is set by itself.
void Situation_9_3::BothTrigger(const char* trigger) {
    m_Zavo->SetTriggerAnimator(trigger);
    m_Rose->SetTriggerAnimator(trigger);
}

zq::Routine Situation_9_3::coStartingGame() {
    m_Rose->SetTriggerAnimator("Level_9_3_0a");
    m_Zavo->SetTriggerAnimator("Level_9_3_0");
    co_await Yielders::Get(1.5f);
    ShowOptions();
}

// ---- the lantern --------------------------------------------------------------------------------

zq::Routine Situation_9_3::coExecutingOption1() {
    co_await Yielders::Get(1);
    BothTrigger("Level_9_3_Opt1");
    co_await Yielders::Get(2);
    // Lit in the same step as the next trigger, so that both react just as the light comes on.
    m_Light->SetActive(true);
    BothTrigger("Level_9_3_Opt1a");
    co_await Yielders::Get(2);
    BothTrigger("Level_9_3_Opt1b");
    co_await Yielders::Get(1);
    co_await PassAndMoveOn(1, 1);
}

// ---- the kiss in the dark -----------------------------------------------------------------------

zq::Routine Situation_9_3::coExecutingOption2() {
    co_await Yielders::Get(1);
    m_Zavo->SetTriggerAnimator("Level_9_3_Opt2");
    co_await Yielders::Get(3);
    m_Rose->SetTriggerAnimator("Level_9_3_Opt2");
    ShowResult(2, false);
}

// ---- rescue -------------------------------------------------------------------------------------

void Situation_9_3::ResetSituation() {
    // The light needs no putting out here, since the failing option never turns it on.
    Situation::ResetSituation();
    m_Zavo->SetTriggerAnimator("Level_9_3_0");
    m_Zavo->SetPosition(StartPosition());
}

}  // namespace game
