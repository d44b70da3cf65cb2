#include "game/levels/level_02/Level_2.h"

#include "game/characters/Character.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_2);

void Level_2::InitGame() {
    Level::InitGame();
    IngameManager::Instance()->SetCameraOffsetX(1.5f);
}

void Level_2::ExecuteMoveSituation() {
    Situation* next = GetCurrentSituation();
    switch (m_CurrentSitID) {
        case 1:
            next->InitSituation();
            m_MainCharacter->StartMoveToTarget(next->StartPosition(), 3.5f, "Walk",
                                               zq::Callback::Member(this, &Level_2::OnStartingSituation2));
            break;
        case 2:
            // Situation 3 takes place where situation 2 ended: no walk.
            if (next) next->InitSituation();
            OpenSelectSituation();
            break;
        case 3:
            Win();
            break;
        default:
            break;
    }
}

void Level_2::OnStartingSituation2() {
    StartRoutine(coOnWaitingStartSituation2());
    IngameManager::Instance()->SetCameraOffsetX(3);
}

zq::Routine Level_2::coOnWaitingStartSituation2() {
    co_await Yielders::Get(1);
    OpenSelectSituation();
}

void Level_2::PutHeroBackOnPier(Character& hero) {
    // Set straight to idle rather than changed: no walk exit runs. The failure's walks are over by
    // the time a rescue comes, and "Idle" sets the figure.
    if (auto* machine = hero.GetStateMachine()) machine->SetCurrentState(CharacterWaitState::Instance());
    hero.SetTriggerAnimator("Idle");
    hero.SetPosition(kPierPosition);
}

}  // namespace game
