#pragma once
// 2D colliders: the shapes that touch. A collider belongs to the rigid body of its own object; on
// an object without one it is static (it does not fall or get pushed, but follows its object when
// that is moved).
//
// A collider takes part in contacts while it is enabled and its object active: SetEnabled(false)
// takes it out at once, and contacts already found but not yet delivered are dropped with it.
// A trigger collider does not push anything; touching it reports OnTrigger2D. Two solid colliders
// meeting report OnCollision2D. Each is delivered once, when the touch begins, to every enabled
// behaviour of both objects, after the physics step in which it began.
//
// As in Box2D, at least one of the two must be on a dynamic (not kinematic) body for a contact to
// exist: a kinematic body never touches a static collider.
//
// Sizes and offsets are in the object's local units: the object's world scale stretches them (a
// circle by the larger of x and y), and a mirrored object mirrors the offset.

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {

struct PhysicsBody;
class PhysicsWorld;

class Collider2D : public Behaviour {
public:
    template <class B>
    static void Describe(B& b) {
        b.Field("m_Offset", &Collider2D::m_Offset);
        b.Field("m_IsTrigger", &Collider2D::m_IsTrigger);
        b.Field("m_Friction", &Collider2D::m_Friction);
        b.Field("m_Bounciness", &Collider2D::m_Bounciness);
    }

    bool IsTrigger() const { return m_IsTrigger; }
    void SetTrigger(bool trigger);
    Vec2 Offset() const { return m_Offset; }
    void SetOffset(Vec2 offset);

    void OnEnable() override;
    void OnDisable() override;

    Vec2 m_Offset{};
    bool m_IsTrigger = false;
    float m_Friction = 0.4f;
    float m_Bounciness = 0;

protected:
    // Shape changed while in the world: rebuild its fixture.
    void Reshape();

private:
    friend class PhysicsWorld;
    PhysicsBody* m_Body = nullptr;
};

class BoxCollider2D : public Collider2D {
public:
    template <class B>
    static void Describe(B& b) {
        Collider2D::Describe(b);
        b.Field("m_Size", &BoxCollider2D::m_Size);
    }
    Vec2 Size() const { return m_Size; }
    void SetSize(Vec2 size);

    Vec2 m_Size{1, 1};  // full width and height
};

class CircleCollider2D : public Collider2D {
public:
    template <class B>
    static void Describe(B& b) {
        Collider2D::Describe(b);
        b.Field("m_Radius", &CircleCollider2D::m_Radius);
    }
    float Radius() const { return m_Radius; }
    void SetRadius(float radius);

    float m_Radius = 0.5f;
};

}  // namespace zq
