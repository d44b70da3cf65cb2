/*
 * Lists a camera with RenderSystem while it is enabled and converts between screen pixels and
 * world units. Both conversions centre on ViewPosition, so they include the shake. Both scale by
 * HalfExtents, so in x and y they undo each other as long as the view has a size.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneObject.h"

namespace zq {

ZQ_REGISTER_BEHAVIOUR(Camera);

Camera::Camera() : m_Sequence(RenderSystem::NextSequence()) {}

Camera* Camera::Main() {
    Engine* e = Engine::CurrentOrNull();
    RenderSystem* r = e ? e->FindSystem<RenderSystem>() : nullptr;
    return r ? r->MainCamera() : nullptr;
}

void Camera::OnEnable() { Engine::Current().System<RenderSystem>().Add(*this); }

void Camera::OnDisable() {
    if (RenderSystem* r = Engine::Current().FindSystem<RenderSystem>()) r->Remove(*this);
}

Vec3 Camera::ViewPosition() const {
    Vec3 p = Object().Position();
    return {p.x + m_ShakeOffset.x, p.y + m_ShakeOffset.y, p.z};
}

Vec2 Camera::HalfExtents(Vec2 screen) const {
    const float aspect = screen.y > 0 ? screen.x / screen.y : 0;
    return {m_Size * aspect, m_Size};
}

Vec3 Camera::ScreenToWorld(Vec2 point, Vec2 screen) const {
    const Vec3 c = ViewPosition();
    if (screen.x <= 0 || screen.y <= 0) return {c.x, c.y, 0};
    const Vec2 h = HalfExtents(screen);
    // Pixels become -1..1 with y flipped, then world units: with size 5 on a 200 by 100 screen,
    // pixel (150, 25) lies 5 right of the centre and 2.5 above it.
    return {c.x + (point.x / screen.x * 2 - 1) * h.x, c.y + (1 - point.y / screen.y * 2) * h.y, 0};
}

Vec2 Camera::WorldToScreen(Vec3 world, Vec2 screen) const {
    const Vec3 c = ViewPosition();
    const Vec2 h = HalfExtents(screen);
    if (h.x == 0 || h.y == 0) return {screen.x * 0.5f, screen.y * 0.5f};
    return {((world.x - c.x) / h.x + 1) * 0.5f * screen.x, (1 - (world.y - c.y) / h.y) * 0.5f * screen.y};
}

}  // namespace zq
