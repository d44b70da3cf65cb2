#pragma once
// The upper body: a suit or a T-shirt.

#include <string>

#include "game/levels/level_07/DressingSituation.h"

namespace game {

class Situation_7_1 : public DressingSituation {
protected:
    void StoreSkin(const std::string& skinName) override;
};

}  // namespace game
