#pragma once
// Bridges from animation states back to the scripts, attached to states in the animator data.
//
// CharacterAnimationState reports that its state was left: Character::SetTriggerAnimator stores
// the step's callback in every one of them on the actor's animator, so the callback runs on the
// first exit of any bridged state after the trigger, and on every later one until replaced.

#include <string>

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

// A prop's look that follows its state: the named child of the animator's object is shown while the
// state plays and hidden once it is left (with m_Show false, hidden while it plays and shown after).
// A door's open doorway, a trap door's hole, the claws of a pair of tongs. With m_Keep the change
// outlasts the state, for a look that several states share until another state changes it back
// (a ship's canopy, raised on one trigger and lowered on another).
class ShowChildInState : public zq::StateBehaviour {
public:
    std::string m_Child;
    bool m_Show = true;
    bool m_Keep = false;
    void OnStateEnter(zq::Animator& animator) override { Show(animator, m_Show); }
    void OnStateExit(zq::Animator& animator) override {
        if (!m_Keep) Show(animator, !m_Show);
    }

    template <class B>
    static void Describe(B& b) {
        b.Field("m_Child", &ShowChildInState::m_Child);
        b.Field("m_Show", &ShowChildInState::m_Show);
        b.Field("m_Keep", &ShowChildInState::m_Keep);
    }

private:
    void Show(zq::Animator& animator, bool isShow) const;
};

}  // namespace game
