/*
 * Passes animation events on to the actor they belong to, or to the level for the ship. An unset
 * or vanished actor makes the event do nothing.
 */
#include "game/characters/AnimatorTriggers.h"

#include "game/characters/Actors.h"
#include "game/characters/Rose.h"
#include "game/characters/Zavo.h"
#include "game/common/EventManager.h"
#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(ZavoAnimatorTrigger);
ZQ_REGISTER_BEHAVIOUR(RabbitAnimatorTrigger);
ZQ_REGISTER_BEHAVIOUR(RoseAnimatorTrigger);
ZQ_REGISTER_BEHAVIOUR(ShipAnimatorTrigger);

void ZavoAnimatorTrigger::Catch() {
    if (Zavo* zavo = m_Zavo.Get()) zavo->CatchGirl();
}

void ZavoAnimatorTrigger::ChangeSkin() {
    if (Zavo* zavo = m_Zavo.Get()) zavo->ChangeSkin();
}

// Same call as Something: what flies is decided by the last SetupThrowObject, not by the event's
// name.
void ZavoAnimatorTrigger::Grenade() {
    if (Zavo* zavo = m_Zavo.Get()) zavo->ThrowObject();
}

void ZavoAnimatorTrigger::Something() {
    if (Zavo* zavo = m_Zavo.Get()) zavo->ThrowObject();
}

void RabbitAnimatorTrigger::Tool() {
    if (Rabbit* rabbit = m_Rabbit.Get()) rabbit->ThrowObject();
}

void RoseAnimatorTrigger::Something() {
    if (Rose* rose = m_Rose.Get()) rose->ThrowObject();
}

void ShipAnimatorTrigger::Impact() {
    if (IngameManager* manager = IngameManager::Instance()) manager->ShakeCamera();
    // Sent even when there is no manager to shake the camera, so the level still ends.
    EventManager::TriggerEvent("LevelDone");
}

}  // namespace game
