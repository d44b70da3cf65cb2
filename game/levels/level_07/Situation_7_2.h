#pragma once
// The trousers, or the level started over to dress him again.

#include <string>

#include "game/levels/level_07/DressingSituation.h"

namespace game {

class Situation_7_2 : public DressingSituation {
protected:
    void StoreSkin(const std::string& skinName) override;
};

}  // namespace game
