#pragma once
// The 2D physics world (Box2D underneath), stepped once per engine fixed step.
//
// A fixed step, in order:
//   1. bodies take their object's placement where the object was moved since the last step
//      (static colliders always follow their object, so a collider on a walking actor walks)
//   2. the world steps 0.02 s under gravity (0, -9.81)
//   3. dynamic and kinematic bodies write their placement back to their objects
//   4. contacts that began in this step are delivered: OnCollision2D or OnTrigger2D on every
//      enabled behaviour of both objects, naming the other object and its tag
// Box2D reports a contact from inside its step, where nothing may change the world; the report
// only queues the pair of collider handles, and step 4 resolves them. So a handler may destroy,
// disable or move anything, and a contact whose object or collider went away before its turn is
// dropped: a destroyed object never hears of a contact nor is named in one.
//
// At time scale 0 there are no fixed steps, so physics stands still with the rest of the game.
//
// Bodies do not fall asleep: a resting body costs a little more, but a trigger moved onto a body
// at rest, or a collider switched on under it, is always noticed.
//
// The world is created by the first rigid body or collider that enters play.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class b2World;

namespace zq {

struct PhysicsBody;
class RigidBody2D;
class Collider2D;

class PhysicsWorld : public EngineSystem {
public:
    static constexpr Vec2 kDefaultGravity{0, -9.81f};

    PhysicsWorld();
    ~PhysicsWorld() override;

    void OnFixedStep(float dt) override;
    void OnSceneObjectDestroyed(SceneObject& object) override;

    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);
    size_t BodyCount() const { return m_Bodies.size(); }

    // Steps not taken because the world was at rest (every one of them would have given back the
    // state it started from); off, every step is taken, for comparing the two.
    uint64_t StepsAtRest() const { return m_StepsAtRest; }
    void AllowRest(bool allow) {
        m_Allowed = allow;
        m_AtRest = m_AtRest && allow;
    }

    // Called by the behaviours as they enter and leave play, and when their settings change.
    void Attach(RigidBody2D& rigid);
    void Detach(RigidBody2D& rigid);
    void Attach(Collider2D& collider);
    void Detach(Collider2D& collider);
    void Reshape(Collider2D& collider);
    void RefreshBody(RigidBody2D& rigid);  // type, mass, gravity scale, damping, fixed rotation

private:
    struct Impl;
    struct QueuedContact {
        HandleId a, b;
        bool trigger;
    };

    PhysicsBody& RecordFor(SceneObject& object);
    void DropIfUnused(PhysicsBody& record);
    void DropRecord(PhysicsBody& record);
    void CreateFixture(PhysicsBody& record, Collider2D& collider);
    void Rescale(PhysicsBody& record, Vec2 scale);
    struct Geometry;
    static Geometry ShapeAt(const Collider2D& collider, Vec2 scale);
    void UpdateMass(PhysicsBody& record);
    void SyncFromObject(PhysicsBody& record);
    bool SyncToObject(PhysicsBody& record);  // true when it moved the object
    void Deliver(const QueuedContact& contact);

    struct Image {
        std::vector<unsigned char> bytes;
        void Take(const b2World& world);
    };
    static bool NoTimeOfImpact(const b2World& world);

    std::unique_ptr<Impl> m_Impl;
    std::vector<std::unique_ptr<PhysicsBody>> m_Bodies;
    std::vector<QueuedContact> m_Contacts;  // reused every step

    // Rest (see OnFixedStep): our calls that change what an image leaves out mark m_Changed.
    bool m_Changed = true;
    bool m_Moved = true;  // the last step moved an object
    bool m_AtRest = false;
    bool m_Allowed = true;
    float m_AtRestStep = 0;
    float m_LastStep = 0;  // the length of the last step taken (Box2D keeps its inverse)
    uint64_t m_StepsAtRest = 0;
    Image m_Now, m_Rest;
};

}  // namespace zq
