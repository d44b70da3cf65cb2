#pragma once
// A 2D rigid body: makes its object move under gravity, forces and contacts.
//
// The body and its object keep each other's placement. Before every fixed step a body whose
// object was moved (by a script, a walk, a tween or a moving parent) is carried to the object's
// world x, y and z rotation, keeping its velocity; after the step the body writes its x, y and
// z rotation back to the object, whose z stays its own.
//
// Kinematic bodies are not pushed by gravity, forces or contacts: they follow their object (and
// move by a velocity set on them). Switching a body to kinematic stops it, so that it stays where
// the script puts it; switching it back leaves it at rest where it is.
//
// The body exists in the physics world while this behaviour is enabled and its object active;
// operations on a body out of the world keep their values for when it comes back, except
// AddForce, which only pushes a body in the world.

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {

struct PhysicsBody;
class PhysicsWorld;

class RigidBody2D : public Behaviour {
public:
    template <class B>
    static void Describe(B& b) {
        b.Field("m_GravityScale", &RigidBody2D::m_GravityScale);
        b.Field("m_IsKinematic", &RigidBody2D::m_IsKinematic);
        b.Field("m_Mass", &RigidBody2D::m_Mass);
        b.Field("m_FixedRotation", &RigidBody2D::m_FixedRotation);
        b.Field("m_LinearDamping", &RigidBody2D::m_LinearDamping);
        b.Field("m_AngularDamping", &RigidBody2D::m_AngularDamping);
        b.Field("m_Velocity", &RigidBody2D::m_Velocity);
        b.Field("m_AngularVelocity", &RigidBody2D::m_AngularVelocity);
    }

    // A force (not an impulse) acting through the next fixed step: a force F on a body of mass m
    // changes its velocity by F × 0.02 / m. Forces given between two steps add up.
    void AddForce(Vec2 force);

    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    float AngularVelocity() const;                    // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);  // ignored while the rotation is fixed

    float GravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool IsKinematic() const { return m_IsKinematic; }
    void SetKinematic(bool kinematic);
    float Mass() const { return m_Mass; }
    void SetMass(float mass);
    bool FixedRotation() const { return m_FixedRotation; }
    void SetFixedRotation(bool fixed);

    // In the physics world now (enabled, object active).
    bool IsSimulated() const { return m_Body != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

    float m_GravityScale = 1;
    bool m_IsKinematic = false;
    float m_Mass = 1;
    bool m_FixedRotation = false;
    float m_LinearDamping = 0;
    float m_AngularDamping = 0.05f;
    Vec2 m_Velocity{};            // the velocity it starts with; kept while out of the world
    float m_AngularVelocity = 0;  // degrees per second

private:
    friend class PhysicsWorld;
    PhysicsBody* m_Body = nullptr;
};

}  // namespace zq
