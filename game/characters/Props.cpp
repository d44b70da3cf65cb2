/*
 * Drives small scene props from frame, collision and key events. Duck and Grenade change their own
 * object's transform in OnFrame, scaled by the frame time. An armed Grenade that touches the
 * ground also raises "SmokeOut" on EventManager, so listeners elsewhere can react.
 */
#include "game/characters/Props.h"

#include <algorithm>

#include "engine/animation/Skeleton.h"
#include "engine/animation/Tween.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/SceneObject.h"
#include "game/common/EventManager.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Clock);
ZQ_REGISTER_BEHAVIOUR(Duck);
ZQ_REGISTER_BEHAVIOUR(Grenade);
ZQ_REGISTER_BEHAVIOUR(TestSkins);

void Clock::PlayClock() {
    if (zq::TweenAnimation* tween = m_TweenAnimation.Get()) tween->Play();
}

void Clock::StopClock() {
    if (zq::TweenAnimation* tween = m_TweenAnimation.Get()) tween->Pause();
}

void Duck::SetScale(zq::Vec3 v) { Object().SetLocalScale(v); }

void Duck::OnFrame() {
    if (!IsScaleUp) return;
    // At 0.02 s per frame t is 0.06, so 6% of the remaining gap closes. The clamp makes a frame of
    // a third of a second or longer land exactly on the target.
    const float t = std::clamp(zq::Time::FrameDuration() * 3.0f, 0.0f, 1.0f);
    Object().SetLocalScale(zq::Lerp(Object().LocalScale(), m_TargetScale, t));
}

void Grenade::ActiveSmoke(bool isActive) {
    if (m_Smoke) m_Smoke->SetActive(isActive);
}

void Grenade::OnFrame() {
    zq::Vec3 e = Object().LocalEuler();
    e.z += m_RotateSpeed * zq::Time::FrameDuration();
    Object().SetLocalEuler(e);
}

void Grenade::OnCollision2D(const zq::Contact2D& contact) {
    if (contact.otherTag != "Ground" || !IsActiveSmoke) return;
    if (m_Smoke) m_Smoke->SetActive(true);
    m_RotateSpeed = 0;
    EventManager::TriggerEvent("SmokeOut");
}

void TestSkins::OnFrame() {
    if (zq::Engine::Current().GetInput().KeyDown(zq::Key::C)) OnChangeSkin();
}

void TestSkins::OnChangeSkin() {
    zq::Skeleton* skeleton = m_Skeleton.Get();
    if (!skeleton) return;
    // This skin goes on first and stays on if the m_SkinToc lookup below fails.
    skeleton->SetSkin(m_SkinAo);
    auto combined = skeleton->Data().FindSkin(m_SkinToc);
    if (!combined) {
        zq::Log::Error("TestSkins: no skin \"" + m_SkinToc + "\"");
        return;
    }
    // Part names that the skeleton lacks are passed over without a log entry.
    for (const std::string* name : {&m_SkinAo, &m_SkinQuan, &m_SkinGiay})
        if (auto part = skeleton->Data().FindSkin(*name)) combined->AddSkin(*part);
    skeleton->SetSkin(*combined);
    skeleton->SetSlotsToSetupPose();
}

}  // namespace game
