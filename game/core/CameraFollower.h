#pragma once
// Eases the main camera towards a target with a horizontal offset and a clamped height, and eases
// its size towards a target size. Runs on the fixed step, so the easing is the same at any frame
// rate: each step closes dt × rate of the remaining gap and never overshoots.

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {
class Camera;
}

namespace game {

class CameraFollower : public zq::Behaviour {
public:
    zq::Ref<zq::Camera> m_Camera;
    float targetCameraSize = 9.6f;
    float helpCameraSizeFaster = 2;
    zq::Ref<zq::SceneObject> target;
    float helpCameraFollowFaster = 4;
    float minY = 0;
    float maxY = 0;
    float offsetX = 0;
    bool IsActive = false;

    void Active(bool isActive) { IsActive = isActive; }
    zq::SceneObject& CameraTransform() const { return Object(); }

    void OnFixedStep() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_Camera", &CameraFollower::m_Camera);
        b.Field("targetCameraSize", &CameraFollower::targetCameraSize);
        b.Field("helpCameraSizeFaster", &CameraFollower::helpCameraSizeFaster);
        b.Optional("target", &CameraFollower::target);
        b.Field("helpCameraFollowFaster", &CameraFollower::helpCameraFollowFaster);
        b.Field("minY", &CameraFollower::minY);
        b.Field("maxY", &CameraFollower::maxY);
        b.Field("offsetX", &CameraFollower::offsetX);
        b.Field("IsActive", &CameraFollower::IsActive);
    }
};

}  // namespace game
