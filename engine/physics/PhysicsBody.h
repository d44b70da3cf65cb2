#pragma once
// Engine-internal: the Box2D side of one scene object. Only engine/physics includes this header;
// game code sees RigidBody2D and the colliders, never Box2D.
//
// One record per scene object that takes part in physics. Its Box2D body is dynamic or kinematic
// while the object has an enabled RigidBody2D, and static otherwise; every enabled collider of the
// object is one fixture on it. The record remembers the placement it last agreed on with its
// object, so that a move made by a script, a walk or a parent is told apart from the body's own
// motion and carried over to the body before the next step.

#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace zq {

class SceneObject;
class RigidBody2D;
class Collider2D;

struct PhysicsBody {
    struct Shape {
        Collider2D* collider = nullptr;
        b2Fixture* fixture = nullptr;
        // The collider's handle, where the fixture's user data points: a contact found inside the
        // step is queued by handle and resolved (or found gone) when it is delivered. Boxed so that
        // its address outlives moves of the list; a pointer fits the user data on 32-bit targets
        // too, which a packed handle would not.
        std::unique_ptr<HandleId> id;
    };

    SceneObject* object = nullptr;
    b2Body* body = nullptr;
    RigidBody2D* rigid = nullptr;  // null: the colliders are static
    std::vector<Shape> shapes;
    Vec2 syncedPosition{};
    float syncedRotation = 0;  // degrees
    Vec2 syncedScale{1, 1};
    b2Vec2 bodyPosition{0, 0};  // the body's own placement at that agreement
    float bodyAngle = 0;        // radians
    size_t index = 0;           // place in the world's list
};

constexpr float kDegreesToRadians = 0.017453292519943295f;
constexpr float kRadiansToDegrees = 57.29577951308232f;

}  // namespace zq
