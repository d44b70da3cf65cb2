/*
 * Runs an endless colour tween on the animator's light from state entry to state exit.
 */
#include "engine/render/LightFlash.h"

#include "engine/animation/Animator.h"
#include "engine/render/GlobalLight2D.h"
#include "engine/scene/SceneObject.h"

namespace zq {

ZQ_REGISTER_STATE_BEHAVIOUR(LightFlash);

void LightFlash::OnStateEnter(Animator& animator) {
    GlobalLight2D* light = animator.Object().Get<GlobalLight2D>();
    if (!light) return;
    m_Before = light->GetColor();
    // One leg of the pulse takes half the period: 0.6 gives 0.3 seconds each way.
    m_Tween = Tween::Colour(*light, m_Color, m_Period * 0.5f, Ease::InOutSine);
    Tween::SetLoops(m_Tween, -1, true);
}

void LightFlash::OnStateExit(Animator& animator) {
    // Without a tween, m_Before was not taken from a light.
    if (!m_Tween) return;
    Tween::Kill(m_Tween);
    m_Tween = {};
    if (GlobalLight2D* light = animator.Object().Get<GlobalLight2D>()) light->SetColor(m_Before);
}

}  // namespace zq
