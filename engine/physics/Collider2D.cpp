/*
 * Ties colliders to the physics world: enabling attaches, disabling detaches, and setters store
 * the new value before updating the live fixture.
 */
#include "engine/physics/Collider2D.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace zq {

ZQ_REGISTER_BEHAVIOUR(BoxCollider2D);
ZQ_REGISTER_BEHAVIOUR(CircleCollider2D);

namespace {
PhysicsWorld* World() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindSystem<PhysicsWorld>() : nullptr;
}
}  // namespace

void Collider2D::OnEnable() { Engine::Current().System<PhysicsWorld>().Attach(*this); }

void Collider2D::OnDisable() {
    // World() gives null once the engine or its physics world is gone, leaving nothing to detach
    // from.
    if (PhysicsWorld* w = World()) w->Detach(*this);
}

void Collider2D::SetTrigger(bool trigger) {
    m_IsTrigger = trigger;
    if (!m_Body) return;
    // The existing fixture is switched in place, not rebuilt as in Reshape.
    for (auto& s : m_Body->shapes)
        if (s.collider == this) s.fixture->SetSensor(trigger);
}

void Collider2D::Reshape() {
    // Without a body there is no fixture yet; Attach builds one later from the stored values.
    if (PhysicsWorld* w = m_Body ? World() : nullptr) w->Reshape(*this);
}

void Collider2D::SetOffset(Vec2 offset) {
    m_Offset = offset;
    Reshape();
}

void BoxCollider2D::SetSize(Vec2 size) {
    m_Size = size;
    Reshape();
}

void CircleCollider2D::SetRadius(float radius) {
    m_Radius = radius;
    Reshape();
}

}  // namespace zq
