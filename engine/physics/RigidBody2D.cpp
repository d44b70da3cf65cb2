/*
 * Setters store a value in the behaviour's own field and, while m_Body is set, also hand it to the
 * physics world, so a value given out of the world is kept. Velocities and gravity scale go
 * straight to the Box2D body; body type, mass and fixed rotation go through
 * PhysicsWorld::RefreshBody, which is given this behaviour and so needs the field written first.
 */
#include "engine/physics/RigidBody2D.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace zq {

ZQ_REGISTER_BEHAVIOUR(RigidBody2D);

namespace {
// Null without an engine or a physics world, so OnDisable can run then and do nothing, where
// OnEnable needs an engine.
PhysicsWorld* World() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindSystem<PhysicsWorld>() : nullptr;
}
}  // namespace

void RigidBody2D::OnEnable() { Engine::Current().System<PhysicsWorld>().Attach(*this); }

void RigidBody2D::OnDisable() {
    if (PhysicsWorld* w = World()) w->Detach(*this);
}

void RigidBody2D::AddForce(Vec2 force) {
    if (m_Body) m_Body->body->ApplyForceToCenter({force.x, force.y}, true);
}

Vec2 RigidBody2D::Velocity() const {
    if (!m_Body) return m_Velocity;
    const b2Vec2 v = m_Body->body->GetLinearVelocity();
    return {v.x, v.y};
}

void RigidBody2D::SetVelocity(Vec2 velocity) {
    m_Velocity = velocity;
    if (m_Body) m_Body->body->SetLinearVelocity({velocity.x, velocity.y});
}

float RigidBody2D::AngularVelocity() const {
    return m_Body ? m_Body->body->GetAngularVelocity() * kRadiansToDegrees : m_AngularVelocity;
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
    // Box2D would still integrate a spin given to a body that cannot turn.
    if (m_FixedRotation) degreesPerSecond = 0;
    m_AngularVelocity = degreesPerSecond;
    // Box2D turns in radians: 180 degrees per second arrives as about 3.14.
    if (m_Body) m_Body->body->SetAngularVelocity(degreesPerSecond * kDegreesToRadians);
}

void RigidBody2D::SetGravityScale(float scale) {
    m_GravityScale = scale;
    if (m_Body) {
        m_Body->body->SetGravityScale(scale);
        m_Body->body->SetAwake(true);
    }
}

void RigidBody2D::SetKinematic(bool kinematic) {
    // Only the change to kinematic clears the velocities; a repeated call with true keeps a
    // velocity set on the body since.
    if (kinematic && !m_IsKinematic) {
        m_Velocity = {};
        m_AngularVelocity = 0;
        if (m_Body) {
            m_Body->body->SetLinearVelocity({0, 0});
            m_Body->body->SetAngularVelocity(0);
        }
    }
    m_IsKinematic = kinematic;
    if (PhysicsWorld* w = m_Body ? World() : nullptr) w->RefreshBody(*this);
}

void RigidBody2D::SetMass(float mass) {
    m_Mass = mass;
    if (PhysicsWorld* w = m_Body ? World() : nullptr) w->RefreshBody(*this);
}

void RigidBody2D::SetFixedRotation(bool fixed) {
    m_FixedRotation = fixed;
    if (PhysicsWorld* w = m_Body ? World() : nullptr) w->RefreshBody(*this);
}

}  // namespace zq
