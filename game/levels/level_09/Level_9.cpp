/*
 * Runs level 9 by situation index: InitGame sets up the first situation, StartGame sends the hero
 * to it, and ExecuteMoveSituation sets up the next one before he sets off for it, or wins at index
 * 3.
 */
#include "game/levels/level_09/Level_9.h"

#include "engine/core/Callback.h"
#include "game/characters/Character.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_9);

void Level_9::InitGame() {
    Level::InitGame();
    IngameManager::Instance()->SetCameraOffsetX(0);
    if (Situation* first = GetCurrentSituation()) first->InitSituation();
}

// The base walk is replaced by a swim in the same step, before it takes effect: "Walk" never plays.
void Level_9::StartGame() {
    Level::StartGame();
    IngameManager::Instance()->SetCameraOffsetX(2);
    MoveHeroToCurrentSituation(3.5f, "Swim");
}

void Level_9::ExecuteMoveSituation() {
    switch (m_CurrentSitID) {
        case 1:
            GetCurrentSituation()->InitSituation();
            MoveHeroToCurrentSituation(3.5f, "Swim");
            break;
        case 2: {
            Situation* next = GetCurrentSituation();
            next->InitSituation();
            // This swim has its own arrival callback because he comes to rest in "IdleSmile"; the
            // callback must therefore open the choice itself.
            m_MainCharacter->StartMoveToTarget(next->StartPosition(), 4.5f, "SmileSwim", zq::Callback::Bound(this, [this] {
                m_MainCharacter->SetTriggerAnimator("IdleSmile");
                OpenSelectSituation();
            }));
            break;
        }
        case 3:
            Win();
            break;
        default:
            break;
    }
}

}  // namespace game
