#include "game/levels/level_02/Level_2.h"

#include "game/characters/Character.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_2);

void Level_2::InitGame() {
    Level::InitGame();
    Ingame().SetCameraOffsetX(1.5f);
}

// Situation 3 takes place where situation 2 ended: no walk.
void Level_2::MoveToCurrentSituation() {
    if (m_CurrentSitID == 1)
        m_MainCharacter->StartMoveToTarget(GetCurrentSituation()->StartPosition(), kWalkSpeed, kWalkName,
                                           zq::Callback::Member(this, &Level_2::OnStartingSituation2));
    else OpenSelectSituation();
}

void Level_2::OnStartingSituation2() {
    StartRoutine(coOpenSelectSituationAfter(1));
    Ingame().SetCameraOffsetX(3);
}

void Level_2::PutHeroBackOnPier(Character& hero) {
    // Set straight to idle rather than changed: no walk exit runs. The failure's walks are over by
    // the time a rescue comes, and "Idle" sets the figure.
    if (auto* machine = hero.GetStateMachine()) machine->SetCurrentState(CharacterWaitState::Instance());
    hero.SetTriggerAnimator("Idle");
    hero.SetPosition(kPierPosition);
}

}  // namespace game
