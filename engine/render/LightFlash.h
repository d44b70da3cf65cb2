#pragma once
// A state behaviour for the animator beside a global light: while its state plays the light
// pulses from its own colour to m_Color and back, m_Period seconds for the way there and back;
// when the state is left the light takes back the colour it had when the state began.
//
//     { "name": "Warning", "length": 0.6, "loop": true,
//       "behaviours": [ { "type": "LightFlash", "m_Color": "#ff3b30", "m_Period": 0.6 } ] }
//
// A disabled animator leaves no state (Animator.h), so a light disabled while it flashes goes on
// flashing until its animator runs again and leaves the state.

#include "engine/animation/StateBehaviour.h"
#include "engine/animation/Tween.h"
#include "engine/core/Math.h"

namespace zq {

class LightFlash : public StateBehaviour {
public:
    Color m_Color{1, 0, 0, 1};
    float m_Period = 0.6f;

    void OnStateEnter(Animator& animator) override;
    void OnStateExit(Animator& animator) override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_Color", &LightFlash::m_Color);
        b.Field("m_Period", &LightFlash::m_Period);
    }

private:
    TweenId m_Tween;
    Color m_Before{1, 1, 1, 1};
};

}  // namespace zq
