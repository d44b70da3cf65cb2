/*
 * Works out the fade's opacity from the animator's current state and writes it into the image on
 * enabling and on each late frame. The opacity is computed anew each time, so it follows the
 * animator alone.
 */
#include "game/ui/UIBlackPanel.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(UIBlackPanel);

float UIBlackPanel::CurrentAlpha() const {
    const zq::Animator* animator = Object().Get<zq::Animator>();
    if (!animator || !animator->Controller()) return 0;
    const std::string_view state = animator->CurrentStateName();
    const zq::AnimatorStateDesc* current = animator->CurrentState();
    const float length = current ? current->length : 0;
    // Clamped so that a state that has outrun its length holds its end value. At 0.3 of a 0.4 long
    // FadeOut, progress is 0.75 and a quarter of m_MaxAlpha is left. A state without length counts
    // as finished.
    const float progress = length > 0 ? std::clamp(animator->CurrentStateTime() / length, 0.0f, 1.0f) : 1;
    if (state == "Shown") return m_MaxAlpha;
    if (state == "FadeIn") return m_MaxAlpha * progress;
    if (state == "FadeOut") return m_MaxAlpha * (1 - progress);
    return 0;
}

void UIBlackPanel::Apply() {
    zq::Image* image = Object().Get<zq::Image>();
    if (!image) return;
    zq::Color color = image->GetColor();
    color.a = CurrentAlpha();
    image->SetColor(color);
    image->SetRaycastTarget(false);
}

}  // namespace game
