#pragma once
// The animate phase of the frame: every animator advances, in creation order, then every tween.
// Animators run first so that a tween started by an animation event moves in the same frame.
// The system also keeps the parsed animator and skin files of its engine.

#include <cstdint>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/DataCache.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/Tween.h"
#include "engine/core/Engine.h"

namespace zq {

class Animator;

class AnimationSystem : public EngineSystem {
public:
    AnimationSystem();  // reads the current engine's assets folder

    // The current engine's system (created on first use).
    static AnimationSystem& Get() { return Engine::Current().System<AnimationSystem>(); }

    void OnAnimate(float dt) override;

    DataCache<AnimatorController>& Controllers() { return m_Controllers; }
    DataCache<SkinData>& Skins() { return m_Skins; }
    TweenRunner& Tweens() { return m_Tweens; }
    size_t AnimatorCount() const { return m_AnimatorCount; }

    void Add(Animator& animator);
    void Remove(Animator& animator);

private:
    DataCache<AnimatorController> m_Controllers;
    DataCache<SkinData> m_Skins;
    TweenRunner m_Tweens;
    std::vector<Animator*> m_Animators;  // creation order; null where removed, compacted after a pass
    size_t m_AnimatorCount = 0;
    bool m_HasGaps = false;
};

}  // namespace zq
