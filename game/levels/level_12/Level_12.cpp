/*
 * Takes the heroine through the level: prepares the current situation, opens the choice, and after
 * a pass either walks her on or ends the level as won.
 */
#include "game/levels/level_12/Level_12.h"

#include "game/characters/Character.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_12);

void Level_12::InitGame() {
    Level::InitGame();
    IngameManager::Instance()->SetCameraOffsetX(0);
    if (Situation* s = GetCurrentSituation()) s->InitSituation();
}

void Level_12::StartGame() {
    if (Situation* s = GetCurrentSituation()) s->InitSituation();
    OpenSelectSituation();
}

void Level_12::MoveToNextSituation() {
    TryShowInterstitial();
    ExecuteMoveSituation();
}

void Level_12::ExecuteMoveSituation() {
    // m_CurrentSitID already names the situation to enter: 1 and 2 walk her there, 3 means none is
    // left.
    switch (m_CurrentSitID) {
        case 1:
        case 2:
            if (Situation* next = GetCurrentSituation()) next->InitSituation();
            // Pleased with herself once the first gangster is behind her.
            MoveHeroToCurrentSituation(3.5f, m_CurrentSitID == 1 ? "Walk" : "WalkSmile");
            break;
        case 3:
            Win();
            break;
        default:
            break;
    }
}

}  // namespace game
