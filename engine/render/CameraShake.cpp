/*
 * Turns the time spent in a shake state into an offset for the camera on the same object, late in
 * the frame.
 */
#include "engine/render/CameraShake.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneObject.h"

namespace zq {

ZQ_REGISTER_BEHAVIOUR(CameraShake);

void CameraShake::OnLateFrame() {
    Camera* camera = Object().Get<Camera>();
    Animator* animator = Object().Get<Animator>();
    if (!camera) return;
    Vec2 offset{};
    if (animator && animator->CurrentStateName().rfind(m_StatePrefix, 0) == 0) {
        // Late in the frame: the animator has already advanced this frame's state time.
        const float t = animator->CurrentStateTime();
        // About 5% of the swing is left after half a second.
        const float fade = std::exp(-6.0f * t);
        const float w = 2.0f * 3.14159265f * m_Frequency * t;
        offset = {m_Amplitude * fade * std::sin(w), m_Amplitude * 0.6f * fade * std::cos(w * 1.3f)};
    }
    // Written outside shake states too: the zero offset is what ends the shake when the state
    // changes.
    camera->SetShakeOffset(offset);
}

void CameraShake::OnDisable() {
    if (Camera* camera = Object().Get<Camera>()) camera->SetShakeOffset({});
}

}  // namespace zq
