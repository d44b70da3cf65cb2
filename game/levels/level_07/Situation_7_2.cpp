/*
 * Stores the picked outfit as the trousers skin, just before the base class redresses the hero.
 */
#include "game/levels/level_07/Situation_7_2.h"

#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_7_2);

void Situation_7_2::StoreSkin(const std::string& skinName) { IngameManager::Instance()->SetPantSkin(skinName); }

}  // namespace game
