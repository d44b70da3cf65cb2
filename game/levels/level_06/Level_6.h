#pragma once
// Level 6, the chase: the gang runs after the hero through the streets. At the first two
// situations the whole scene stands still (time scale 0) while the player picks what he throws
// behind him; the third is a stand-off with the one man who is left, both out of breath.
//
// The same men chase him all the way: the chasers of situations 2 and 3 are men of situation 1,
// which gives them their state machines (the later situations give one to a man who has none).
// The man whose box collider is off in situation 1 is never knocked down until the boomerang of
// situation 3 comes back at him.

#include "game/core/Level.h"

namespace game {

class Level_6 : public Level {
public:
    void InitGame() override;
    void StartGame() override;
    void ExecuteMoveSituation() override;
    void MoveToCurrentSituation() override;
};

}  // namespace game
