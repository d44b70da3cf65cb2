/*
 * Registers the actor types with the engine and implements the few that differ from Character.
 * Zavo hands animation events to a stored callback and animator calls to the base class, Mafia
 * falls when a bullet touches it, and Rose trails the object she is attached to. SideCar spreads
 * one animator call over several animators, so scripts can drive it like a single figure.
 */
#include "game/characters/Actors.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Skeleton.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/characters/AnimationStates.h"
#include "game/characters/Mafia.h"
#include "game/characters/Rose.h"
#include "game/characters/SideCar.h"
#include "game/characters/Zavo.h"
#include "game/core/IngameManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Character);
ZQ_REGISTER_BEHAVIOUR(Zavo);
ZQ_REGISTER_BEHAVIOUR(Zavo2);
ZQ_REGISTER_BEHAVIOUR(Mafia);
ZQ_REGISTER_BEHAVIOUR(Rose);
ZQ_REGISTER_BEHAVIOUR(SideCar);
ZQ_REGISTER_BEHAVIOUR(SideCarPart);
ZQ_REGISTER_BEHAVIOUR(Parrot);
ZQ_REGISTER_BEHAVIOUR(Rat);
ZQ_REGISTER_BEHAVIOUR(SmallRabbit);
ZQ_REGISTER_BEHAVIOUR(Dog);
ZQ_REGISTER_BEHAVIOUR(Dophin);
ZQ_REGISTER_BEHAVIOUR(Girl);
ZQ_REGISTER_BEHAVIOUR(Granny);
ZQ_REGISTER_BEHAVIOUR(Police);
ZQ_REGISTER_BEHAVIOUR(Rabbit);
ZQ_REGISTER_BEHAVIOUR(Spaceship);
ZQ_REGISTER_BEHAVIOUR(TicketCollector);
ZQ_REGISTER_BEHAVIOUR(Tongs);
ZQ_REGISTER_BEHAVIOUR(Wolf_1);

// ---- Zavo -------------------------------------------------------------------------------------

void Zavo::CatchGirl() {
    // The callback stays stored, so each "catch" event runs it again.
    if (m_CatchRopeCallback) m_CatchRopeCallback();
}

void Zavo::ChangeSkin() { SetSkin(std::string("mask")); }

void Zavo::SetTriggerAnimator(const std::string& triggerName, zq::Callback callback) {
    // The qualified name matters: a plain call would come straight back here and recurse.
    Character::SetTriggerAnimator(triggerName, std::move(callback));
}

void Zavo::SetBoolAnimator(const std::string& parameterName, bool b) { Character::SetBoolAnimator(parameterName, b); }

void Zavo2::Init() {
    Zavo::Init();
    // Without a manager the figure keeps the skin it already has.
    if (IngameManager* manager = IngameManager::Instance()) SetSkin(manager->m_Skins);
}

// ---- Mafia ------------------------------------------------------------------------------------

void Mafia::OnTrigger2D(const zq::Contact2D& contact) {
    if (contact.otherTag != "Bullet") return;
    // Waiting comes first so that a walk in progress exits and clears its boolean before the fall
    // is triggered. m_FallCallback then runs at the hit itself, not when the fall has finished
    // playing.
    if (m_StateMachine) m_StateMachine->ChangeState(CharacterWaitState::Instance());
    SetTriggerAnimator("Fall");
    if (m_FallCallback) m_FallCallback();
}

// ---- Rose -------------------------------------------------------------------------------------

void Rose::OnRunning() {
    if (zq::SceneObject* attached = m_Attached.Get()) {
        const zq::Vec3 a = attached->Position();
        // Called through the global state, whatever else Rose is doing. An attached object at y 5
        // puts her at y 3, with its x and z.
        Object().SetPosition({a.x, a.y - 2, a.z});
    }
}

// ---- SideCar ----------------------------------------------------------------------------------

void SideCar::SetTriggerAnimator(const std::string& triggerName, zq::Callback callback) {
    for (auto& ref : m_Animators) {
        zq::Animator* animator = ref.Get();
        if (!animator) continue;
        animator->SetTrigger(triggerName);
        // The same callback is armed on every animator, so it can run once for each of them.
        animator->ForEachStateBehaviour<CharacterAnimationState>(
            [&](CharacterAnimationState& s) { s.m_ExitCallback = callback; });
    }
}

void SideCar::SetBoolAnimator(const std::string& parameterName, bool b) {
    for (auto& ref : m_Animators)
        if (zq::Animator* animator = ref.Get()) animator->SetBool(parameterName, b);
}

}  // namespace game
