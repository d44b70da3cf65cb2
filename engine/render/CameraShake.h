#pragma once
// Shakes the camera's picture while its animator plays a shake state: the animator beside the
// camera decides when (a state whose name starts with m_StatePrefix, e.g. "Shake1"), this decides
// how: a decaying wobble of the view, never of the camera object, so a follower keeps easing it.

#include <string>

#include "engine/scene/Behaviour.h"

namespace zq {

class Animator;
class Camera;

class CameraShake : public Behaviour {
public:
    template <class B>
    static void Describe(B& b) {
        b.Field("m_StatePrefix", &CameraShake::m_StatePrefix);
        b.Field("m_Amplitude", &CameraShake::m_Amplitude);
        b.Field("m_Frequency", &CameraShake::m_Frequency);
    }
    void OnLateFrame() override;
    void OnDisable() override;

    std::string m_StatePrefix = "Shake";
    float m_Amplitude = 0.35f;  // world units at the start of the state
    float m_Frequency = 18;     // wobbles per second
};

}  // namespace zq
