/*
 * Stores the picked outfit as the shoes skin, just before the base class redresses the hero.
 */
#include "game/levels/level_07/Situation_7_3.h"

#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_7_3);

void Situation_7_3::StoreSkin(const std::string& skinName) { IngameManager::Instance()->SetShoesSkin(skinName); }

}  // namespace game
