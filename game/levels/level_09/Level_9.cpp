#include "game/levels/level_09/Level_9.h"

#include "engine/core/Callback.h"
#include "game/characters/Character.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_9);

void Level_9::InitGame() { InitGameWithFirstSituation(0); }

// The base walk is replaced by a swim in the same step, before it takes effect: "Walk" never plays.
void Level_9::StartGame() {
    Level::StartGame();
    Ingame().SetCameraOffsetX(2);
    MoveToCurrentSituation();
}

// Started past the first situation, he has swum off with the camera a little ahead of him.
void Level_9::SetUpPassedSituations(int situation) {
    Ingame().SetCameraOffsetX(2);
    Level::SetUpPassedSituations(situation);
}

// Out of the water for the last situation, smiling.
void Level_9::MoveToCurrentSituation() {
    if (m_CurrentSitID != 2) {
        MoveHeroToCurrentSituation(kWalkSpeed, "Swim");
        return;
    }
    m_MainCharacter->StartMoveToTarget(GetCurrentSituation()->StartPosition(), 4.5f, "SmileSwim",
                                       zq::Callback::Bound(this, [this] {
                                           m_MainCharacter->SetTriggerAnimator("IdleSmile");
                                           OpenSelectSituation();
                                       }));
}

}  // namespace game
