#pragma once
// The look of the full-screen black fade. Its animator (on the same object) holds the states
// "Hidden", "FadeIn", "Shown" and "FadeOut", moved by the triggers "Show" and "Hide"; this turns
// the state and its time into the picture's opacity, after the animators have run each frame.
// The fade never takes touches: it covers a cut, and a tap made under it still lands where a
// player aimed.

#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace game {

class UIBlackPanel : public zq::Behaviour {
public:
    float m_MaxAlpha = 1;

    // 0 (clear) to m_MaxAlpha (black) for the animator's current state.
    float CurrentAlpha() const;

    void OnEnable() override { Apply(); }
    void OnLateFrame() override { Apply(); }

    template <class B>
    static void Describe(B& b) {
        b.Field("m_MaxAlpha", &UIBlackPanel::m_MaxAlpha);
    }

private:
    void Apply();
};

}  // namespace game
