/*
 * Turns the entering and leaving of animator states into script callbacks and visible changes on
 * the actor's object. The exit steps run whatever callback is stored at that moment, and an empty
 * one is skipped.
 */
#include "game/characters/AnimationStates.h"

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"

namespace game {

ZQ_REGISTER_STATE_BEHAVIOUR(CharacterAnimationState);
ZQ_REGISTER_STATE_BEHAVIOUR(DogAnimationState);
ZQ_REGISTER_STATE_BEHAVIOUR(RoseAnimationState);
ZQ_REGISTER_STATE_BEHAVIOUR(ShowChildInState);

void CharacterAnimationState::OnStateExit(zq::Animator&) {
    // A copy: the callback may arm the next step, replacing this very field.
    zq::Callback cb = m_ExitCallback;
    if (cb) cb();
}

void DogAnimationState::OnStateExit(zq::Animator&) {
    zq::Callback cb = m_ExitCallback;
    if (cb) cb();
}

void RoseAnimationState::OnStateEnter(zq::Animator& animator) { animator.Object().SetLocalScale({-1, 1, 1}); }

void RoseAnimationState::OnStateExit(zq::Animator& animator) {
    // The scale is restored before the callback runs, so a callback that sets its own scale is not
    // overwritten.
    animator.Object().SetLocalScale({1, 1, 1});
    zq::Callback cb = m_ExitCallback;
    if (cb) cb();
}

void ShowChildInState::Show(zq::Animator& animator, bool isShow) const {
    if (zq::SceneObject* child = animator.Object().FindDescendant(m_Child)) {
        child->SetActive(isShow);
        return;
    }
    // Reached only when the lookup fails; nothing is shown or hidden then.
    zq::Log::Error("ShowChildInState: " + animator.Object().Path() + " has no child \"" + m_Child + "\"");
}

}  // namespace game
