#pragma once
// Bridges from animation states back to the scripts, attached to states in the animator data.
//
// CharacterAnimationState reports that its state was left: Character::SetTriggerAnimator stores
// the step's callback in every one of them on the actor's animator, so the callback runs on the
// first exit of any bridged state after the trigger, and on every later one until replaced.

#include "engine/animation/Animator.h"
#include "engine/core/Callback.h"

namespace game {

class CharacterAnimationState : public zq::StateBehaviour {
public:
    zq::Callback m_ExitCallback;
    void OnStateExit(zq::Animator& animator) override;
};

// Same exit step; no script arms it.
class DogAnimationState : public zq::StateBehaviour {
public:
    zq::Callback m_ExitCallback;
    void OnStateExit(zq::Animator& animator) override;
};

// Mirrors Rose's figure while its state plays, however early the state is left.
class RoseAnimationState : public zq::StateBehaviour {
public:
    zq::Callback m_ExitCallback;
    void OnStateEnter(zq::Animator& animator) override;
    void OnStateExit(zq::Animator& animator) override;
};

}  // namespace game
