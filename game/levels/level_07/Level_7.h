#pragma once
// Level 7, the dressing room. The hero stands in one place while the player picks his upper body,
// then his trousers, then his shoes; every pick is stored for the levels after. No walk, no wrong
// answer, no rescue; the interstitial is tried only after the trousers and after the shoes.

#include "engine/routine/Routine.h"
#include "game/core/Level.h"

namespace game {

class Level_7 : public Level {
public:
    void InitGame() override;
    void StartGame() override;
    void TryShowInterstitial() override;
    void MoveToCurrentSituation() override;
};

}  // namespace game
