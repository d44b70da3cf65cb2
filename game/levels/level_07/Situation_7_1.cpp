/*
 * Stores the picked outfit as the body skin, just before the base class redresses the hero.
 */
#include "game/levels/level_07/Situation_7_1.h"

#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation_7_1);

void Situation_7_1::StoreSkin(const std::string& skinName) { IngameManager::Instance()->SetBodySkin(skinName); }

}  // namespace game
