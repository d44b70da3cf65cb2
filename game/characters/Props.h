#pragma once
// Small scripted props of single levels, and a developer aid that dresses a skeleton.

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {
class TweenAnimation;
class ParticleEffect;
class Skeleton;
}  // namespace zq

namespace game {

// Plays or pauses the tween that turns a clock's hands.
class Clock : public zq::Behaviour {
public:
    zq::Ref<zq::TweenAnimation> m_TweenAnimation;
    void PlayClock();
    void StopClock();

    template <class B>
    static void Describe(B& b) {
        b.Field("m_TweenAnimation", &Clock::m_TweenAnimation);
    }
};

// Grows towards a target scale, closing a share of the gap each frame, so it never overshoots.
class Duck : public zq::Behaviour {
public:
    bool IsScaleUp = false;
    zq::Vec3 m_TargetScale{1, 1, 1};

    void ScaleUp(zq::Vec3 scale) {
        m_TargetScale = scale;
        IsScaleUp = true;
    }
    void StopScale() { IsScaleUp = false; }
    void SetScale(zq::Vec3 v);
    void OnFrame() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_TargetScale", &Duck::m_TargetScale);
    }
};

// Spins in flight and, when armed, lets out smoke where it lands on the ground.
class Grenade : public zq::Behaviour {
public:
    float m_RotateSpeed = 30;  // degrees per second
    bool IsActiveSmoke = false;
    zq::Ref<zq::SceneObject> m_Smoke;
    zq::Ref<zq::ParticleEffect> m_SmokeFx;

    void ActiveSmoke(bool isActive);
    void OnFrame() override;
    void OnCollision2D(const zq::Contact2D& contact) override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_RotateSpeed", &Grenade::m_RotateSpeed);
        b.Field("IsActiveSmoke", &Grenade::IsActiveSmoke);
        b.Optional("m_Smoke", &Grenade::m_Smoke);
        b.Optional("m_SmokeFx", &Grenade::m_SmokeFx);
    }
};

// Developer aid: key C dresses the skeleton in hair, shirt, trousers and shoes.
class TestSkins : public zq::Behaviour {
public:
    std::string m_SkinToc, m_SkinAo, m_SkinQuan, m_SkinGiay;
    zq::Ref<zq::Skeleton> m_Skeleton;

    void OnChangeSkin();
    void OnFrame() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_SkinToc", &TestSkins::m_SkinToc);
        b.Field("m_SkinAo", &TestSkins::m_SkinAo);
        b.Field("m_SkinQuan", &TestSkins::m_SkinQuan);
        b.Field("m_SkinGiay", &TestSkins::m_SkinGiay);
        b.Field("m_Skeleton", &TestSkins::m_Skeleton);
    }
};

}  // namespace game
