#include "game/core/CameraFollower.h"

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(CameraFollower);

void CameraFollower::OnFixedStep() {
    zq::SceneObject* followed = target.Get();
    if (!IsActive || !followed) return;
    const float dt = zq::Time::FrameDuration();  // the fixed step inside fixed steps
    const zq::Vec3 goal = followed->Position();
    const float desiredX = goal.x + offsetX;
    // Below the band wins over above it, should a level ever set minY over maxY.
    const float desiredY = goal.y < minY ? minY : (goal.y > maxY ? maxY : goal.y);
    zq::SceneObject& cam = CameraTransform();
    const zq::Vec3 p = cam.Position();
    const float t = dt * helpCameraFollowFaster;
    cam.SetPosition({zq::Lerp(p.x, desiredX, t), zq::Lerp(p.y, desiredY, t), p.z});
    if (zq::Camera* camera = m_Camera.Get())
        camera->SetSize(zq::Lerp(camera->Size(), targetCameraSize, dt * helpCameraSizeFaster));
}

}  // namespace game
