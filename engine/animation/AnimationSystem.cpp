#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animator.h"

namespace zq {

AnimationSystem::AnimationSystem()
    : m_Controllers(Engine::Current().Config().assetsDir), m_Skins(Engine::Current().Config().assetsDir) {
    m_Animators.reserve(256);
}

void AnimationSystem::Add(Animator& animator) {
    if (animator.m_SystemIndex != UINT32_MAX) return;
    animator.m_SystemIndex = static_cast<uint32_t>(m_Animators.size());
    m_Animators.push_back(&animator);
    ++m_AnimatorCount;
}

void AnimationSystem::Remove(Animator& animator) {
    const uint32_t i = animator.m_SystemIndex;
    if (i == UINT32_MAX || i >= m_Animators.size() || m_Animators[i] != &animator) return;
    m_Animators[i] = nullptr;
    animator.m_SystemIndex = UINT32_MAX;
    --m_AnimatorCount;
    m_HasGaps = true;
}

void AnimationSystem::OnAnimate(float dt) {
    // Events may destroy animators (their slots turn null) or create new ones (appended; they
    // start moving next frame), so the list is walked by index up to its size at the start.
    const float unscaled = Engine::Current().UnscaledFrameDuration();
    for (size_t i = 0, n = m_Animators.size(); i < n; ++i)
        if (Animator* a = m_Animators[i]) a->Advance(a->m_UnscaledTime ? unscaled : dt);
    if (m_HasGaps) {
        size_t w = 0;
        for (size_t r = 0; r < m_Animators.size(); ++r) {
            if (!m_Animators[r]) continue;
            m_Animators[r]->m_SystemIndex = static_cast<uint32_t>(w);
            m_Animators[w++] = m_Animators[r];
        }
        m_Animators.resize(w);
        m_HasGaps = false;
    }
    m_Tweens.Advance(dt);
}

}  // namespace zq
