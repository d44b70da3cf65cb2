#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/scene/SceneObject.h"

namespace zq {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Box2D cannot weigh a shape without area; a collider given a zero size keeps a sliver.
constexpr float kMinExtent = 0.005f;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }

Collider2D* ResolveCollider(HandleId id) {
    void* p = HandleTable::Get().Resolve(id);
    return p ? static_cast<Collider2D*>(static_cast<Tracked*>(p)) : nullptr;
}

// In the world and in play: the only colliders whose contacts may still be told.
bool Touchable(HandleId id, Collider2D*& out) {
    out = ResolveCollider(id);
    return out && out->IsActiveAndEnabled() && !out->Object().IsDestroyed();
}

// Box2D keeps these protected; a pointer to a member, formed in a class derived from its owner, reads
// them from any contact or fixture without changing anything.
struct ContactCounts : b2Contact {
    static constexpr int32 b2Contact::*kTimeOfImpactCount = &ContactCounts::m_toiCount;
};
struct FixtureProxies : b2Fixture {
    static constexpr b2FixtureProxy* b2Fixture::*kProxies = &FixtureProxies::m_proxies;
    static constexpr int32 b2Fixture::*kProxyCount = &FixtureProxies::m_proxyCount;
};

template <class T>
void AppendBytes(std::vector<unsigned char>& out, const T& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

size_t ShapeSize(const b2Shape& shape) {
    switch (shape.GetType()) {
        case b2Shape::e_circle: return sizeof(b2CircleShape);
        case b2Shape::e_polygon: return sizeof(b2PolygonShape);
        case b2Shape::e_edge: return sizeof(b2EdgeShape);
        case b2Shape::e_chain: return sizeof(b2ChainShape);
        default: return sizeof(b2Shape);
    }
}

}  // namespace

// Everything of Box2D's own that a step reads and writes, byte for byte: every body (placement,
// sweep, velocities, forces, mass, flags, list links), fixture (with its shape, its proxies' boxes
// and the broad phase's fattened boxes for them) and contact (manifold with its impulses, flags,
// time-of-impact state), in list order, and the gravity. What it leaves out only changes by our
// own calls (the broad phase's tree and its buffer of moves), which mark the world as changed.
void PhysicsWorld::Image::Take(const b2World& world) {
    bytes.clear();
    AppendBytes(bytes, world.GetGravity());
    const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        AppendBytes(bytes, b);
        AppendBytes(bytes, *b);
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            AppendBytes(bytes, f);
            AppendBytes(bytes, *f);
            const auto* shape = reinterpret_cast<const unsigned char*>(f->GetShape());
            bytes.insert(bytes.end(), shape, shape + ShapeSize(*f->GetShape()));
            const b2FixtureProxy* proxies = f->*FixtureProxies::kProxies;
            for (int32 i = 0; i < f->*FixtureProxies::kProxyCount; ++i) {
                AppendBytes(bytes, proxies[i]);
                AppendBytes(bytes, broadPhase.GetFatAABB(proxies[i].proxyId));
            }
        }
    }
    for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        AppendBytes(bytes, c);
        const auto* p = reinterpret_cast<const unsigned char*>(c);
        bytes.insert(bytes.end(), p, p + sizeof(b2Contact));
    }
}

bool PhysicsWorld::NoTimeOfImpact(const b2World& world) {
    for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext())
        if (c->*ContactCounts::kTimeOfImpactCount != 0) return false;
    return true;
}

struct PhysicsWorld::Impl : b2ContactListener {
    explicit Impl(std::vector<QueuedContact>& queue) : world(ToB2(kDefaultGravity)), contacts(queue) {
        world.SetContactListener(this);
        world.SetAllowSleeping(false);
    }

    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        contacts.push_back({Id(a), Id(b), a->IsSensor() || b->IsSensor()});
    }

    static HandleId Id(b2Fixture* f) { return *reinterpret_cast<const HandleId*>(f->GetUserData().pointer); }

    b2World world;
    std::vector<QueuedContact>& contacts;
};

PhysicsWorld::PhysicsWorld() : m_Impl(std::make_unique<Impl>(m_Contacts)) {
    m_Bodies.reserve(64);
    m_Contacts.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // The engine destroys objects before systems, so normally nothing is attached by now; should
    // the world go first, no behaviour may keep pointing into it.
    for (auto& r : m_Bodies) {
        if (r->rigid) r->rigid->m_Body = nullptr;
        for (auto& s : r->shapes) s.collider->m_Body = nullptr;
    }
}

Vec2 PhysicsWorld::Gravity() const {
    b2Vec2 g = m_Impl->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    m_Changed = true;
    m_Impl->world.SetGravity(ToB2(gravity));
}

// ---- records ----------------------------------------------------------------------------------

PhysicsBody& PhysicsWorld::RecordFor(SceneObject& object) {
    for (auto& r : m_Bodies)
        if (r->object == &object) return *r;
    m_Changed = true;
    auto record = std::make_unique<PhysicsBody>();
    record->object = &object;
    const Vec3 p = object.Position();
    const Vec3 s = object.WorldScale();
    record->syncedPosition = p.XY();
    record->syncedRotation = object.WorldRotationZ();
    record->syncedScale = {s.x, s.y};
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(record->syncedPosition);
    def.angle = record->syncedRotation * kDegreesToRadians;
    record->body = m_Impl->world.CreateBody(&def);
    record->bodyPosition = record->body->GetPosition();
    record->bodyAngle = record->body->GetAngle();
    record->index = m_Bodies.size();
    m_Bodies.push_back(std::move(record));
    return *m_Bodies.back();
}

void PhysicsWorld::DropIfUnused(PhysicsBody& record) {
    if (!record.rigid && record.shapes.empty()) DropRecord(record);
}

void PhysicsWorld::DropRecord(PhysicsBody& record) {
    if (record.rigid) record.rigid->m_Body = nullptr;
    for (auto& s : record.shapes) s.collider->m_Body = nullptr;
    m_Changed = true;
    m_Impl->world.DestroyBody(record.body);
    const size_t i = record.index;
    if (i + 1 != m_Bodies.size()) {
        std::swap(m_Bodies[i], m_Bodies.back());
        m_Bodies[i]->index = i;
    }
    m_Bodies.pop_back();  // frees `record`
}

void PhysicsWorld::OnSceneObjectDestroyed(SceneObject& object) {
    for (auto& r : m_Bodies)
        if (r->object == &object) return DropRecord(*r);
}

// ---- bodies -----------------------------------------------------------------------------------

void PhysicsWorld::Attach(RigidBody2D& rigid) {
    if (rigid.m_Body) return;
    PhysicsBody& record = RecordFor(rigid.Object());
    if (record.rigid && record.rigid != &rigid) {
        Log::Error("a second rigid body on " + rigid.Object().Path() + " is ignored");
        return;
    }
    record.rigid = &rigid;
    rigid.m_Body = &record;
    RefreshBody(rigid);
    record.body->SetLinearVelocity(ToB2(rigid.m_Velocity));
    record.body->SetAngularVelocity(rigid.m_FixedRotation ? 0 : rigid.m_AngularVelocity * kDegreesToRadians);
}

void PhysicsWorld::Detach(RigidBody2D& rigid) {
    PhysicsBody* record = rigid.m_Body;
    if (!record) return;
    const b2Vec2 v = record->body->GetLinearVelocity();
    rigid.m_Velocity = {v.x, v.y};
    rigid.m_AngularVelocity = record->body->GetAngularVelocity() * kRadiansToDegrees;
    rigid.m_Body = nullptr;
    record->rigid = nullptr;
    record->body->SetType(b2_staticBody);
    DropIfUnused(*record);
}

void PhysicsWorld::RefreshBody(RigidBody2D& rigid) {
    PhysicsBody* record = rigid.m_Body;
    if (!record) return;
    b2Body* body = record->body;
    m_Changed = true;
    const b2BodyType type = rigid.m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    if (body->GetType() != type) body->SetType(type);
    body->SetGravityScale(rigid.m_GravityScale);
    body->SetLinearDamping(std::max(0.0f, rigid.m_LinearDamping));
    body->SetAngularDamping(std::max(0.0f, rigid.m_AngularDamping));
    body->SetFixedRotation(rigid.m_FixedRotation);
    body->SetAwake(true);
    UpdateMass(*record);
}

void PhysicsWorld::UpdateMass(PhysicsBody& record) {
    if (!record.rigid || record.body->GetType() != b2_dynamicBody) return;
    // Shapes are made with density 1 and the whole is scaled to the body's mass, so a body weighs
    // what its m_Mass says whatever the size of its colliders.
    b2Body* body = record.body;
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    const float mass = std::max(record.rigid->m_Mass, 1e-4f);
    bool anyShape = false;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) anyShape = true;
    if (anyShape && md.mass > 0) {
        const float k = mass / md.mass;
        md.mass = mass;
        md.I *= k;
    } else {
        md.mass = mass;
        md.center.SetZero();
        md.I = 0;
    }
    if (record.rigid->m_FixedRotation) md.I = 0;
    body->SetMassData(&md);
}

// ---- colliders --------------------------------------------------------------------------------

void PhysicsWorld::Attach(Collider2D& collider) {
    if (collider.m_Body) return;
    PhysicsBody& record = RecordFor(collider.Object());
    collider.m_Body = &record;
    CreateFixture(record, collider);
    UpdateMass(record);
}

void PhysicsWorld::Detach(Collider2D& collider) {
    PhysicsBody* record = collider.m_Body;
    if (!record) return;
    collider.m_Body = nullptr;
    auto it = std::find_if(record->shapes.begin(), record->shapes.end(),
                           [&](const PhysicsBody::Shape& s) { return s.collider == &collider; });
    if (it != record->shapes.end()) {
        m_Changed = true;
        record->body->DestroyFixture(it->fixture);
        record->shapes.erase(it);
    }
    UpdateMass(*record);
    DropIfUnused(*record);
}

void PhysicsWorld::Reshape(Collider2D& collider) {
    PhysicsBody* record = collider.m_Body;
    if (!record) return;
    for (auto it = record->shapes.begin(); it != record->shapes.end(); ++it) {
        if (it->collider != &collider) continue;
        m_Changed = true;
        record->body->DestroyFixture(it->fixture);
        record->shapes.erase(it);
        break;
    }
    CreateFixture(*record, collider);
    UpdateMass(*record);
}

// The shape a collider has at a given world scale: half extents (or radius) and centre.
struct PhysicsWorld::Geometry {
    bool circle = false;
    Vec2 extent{};
    Vec2 centre{};
    bool operator==(const Geometry&) const = default;
};

PhysicsWorld::Geometry PhysicsWorld::ShapeAt(const Collider2D& collider, Vec2 s) {
    Geometry g;
    g.centre = {collider.m_Offset.x * s.x, collider.m_Offset.y * s.y};
    if (auto* b = dynamic_cast<const BoxCollider2D*>(&collider)) {
        g.extent = {std::max(std::fabs(b->m_Size.x * s.x) * 0.5f, kMinExtent),
                    std::max(std::fabs(b->m_Size.y * s.y) * 0.5f, kMinExtent)};
    } else {
        const auto* c = dynamic_cast<const CircleCollider2D*>(&collider);
        const float r = std::fabs(c ? c->m_Radius : 0.5f) * std::max(std::fabs(s.x), std::fabs(s.y));
        g.circle = true;
        g.extent = {std::max(r, kMinExtent), 0};
    }
    return g;
}

void PhysicsWorld::CreateFixture(PhysicsBody& record, Collider2D& collider) {
    const Geometry g = ShapeAt(collider, record.syncedScale);
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (g.circle) {
        circle.m_radius = g.extent.x;
        circle.m_p = ToB2(g.centre);
        def.shape = &circle;
    } else {
        box.SetAsBox(g.extent.x, g.extent.y, ToB2(g.centre), 0);
        def.shape = &box;
    }
    def.density = 1;
    def.friction = std::max(0.0f, collider.m_Friction);
    def.restitution = std::max(0.0f, collider.m_Bounciness);
    def.isSensor = collider.m_IsTrigger;
    auto id = std::make_unique<HandleId>(collider.Handle());
    def.userData.pointer = reinterpret_cast<uintptr_t>(id.get());
    m_Changed = true;
    record.shapes.push_back({&collider, record.body->CreateFixture(&def), std::move(id)});
}

void PhysicsWorld::Rescale(PhysicsBody& record, Vec2 scale) {
    // Shapes that change are reshaped where they are rather than rebuilt: a rebuilt fixture starts
    // its contacts afresh and would report a touch again every step of a growth (a duck swelling
    // over a man it already knocked down), and an actor turning round (x scale 1 to -1) changes
    // nothing about a centred collider. The broad phase learns the new size below.
    const Vec2 before = record.syncedScale;
    record.syncedScale = scale;
    bool changed = false;
    for (PhysicsBody::Shape& shape : record.shapes) {
        const Geometry g = ShapeAt(*shape.collider, scale);
        if (ShapeAt(*shape.collider, before) == g) continue;
        b2Shape* b = shape.fixture->GetShape();
        if (g.circle) {
            auto* circle = static_cast<b2CircleShape*>(b);
            circle->m_radius = g.extent.x;
            circle->m_p = ToB2(g.centre);
        } else {
            static_cast<b2PolygonShape*>(b)->SetAsBox(g.extent.x, g.extent.y, ToB2(g.centre), 0);
        }
        changed = true;
    }
    if (!changed) return;
    m_Changed = true;
    UpdateMass(record);
    // Setting the same placement refreshes every fixture's bounds in the broad phase, for a static
    // collider too; contacts that go on touching are kept.
    record.body->SetTransform(record.body->GetPosition(), record.body->GetAngle());
}

// ---- the step ---------------------------------------------------------------------------------

void PhysicsWorld::SyncFromObject(PhysicsBody& record) {
    SceneObject& object = *record.object;
    const Vec3 p = object.Position();
    const float rotation = object.WorldRotationZ();
    const Vec3 s = object.WorldScale();
    if (s.x != record.syncedScale.x || s.y != record.syncedScale.y) Rescale(record, {s.x, s.y});
    if (p.x == record.syncedPosition.x && p.y == record.syncedPosition.y && rotation == record.syncedRotation) return;
    record.syncedPosition = p.XY();
    record.syncedRotation = rotation;
    m_Changed = true;
    record.body->SetTransform(ToB2(record.syncedPosition), rotation * kDegreesToRadians);
    record.bodyPosition = record.body->GetPosition();
    record.bodyAngle = record.body->GetAngle();
}

bool PhysicsWorld::SyncToObject(PhysicsBody& record) {
    if (!record.rigid || record.body->GetType() == b2_staticBody) return false;
    const b2Vec2 p = record.body->GetPosition();
    const float angle = record.body->GetAngle();
    // Untouched since the last agreement (a kinematic body at rest): leave the object exactly
    // where its script put it rather than round-trip it through the parent's transform.
    const bool turned = angle != record.bodyAngle;
    if (p == record.bodyPosition && !turned) return false;
    record.bodyPosition = p;
    record.bodyAngle = angle;
    SceneObject& object = *record.object;
    object.SetPosition({p.x, p.y, object.Position().z});
    if (turned) {
        const float parentRotation = object.Parent() ? object.Parent()->WorldRotationZ() : 0.0f;
        Vec3 e = object.LocalEuler();
        e.z = angle * kRadiansToDegrees - parentRotation;
        object.SetLocalEuler(e);
    }
    record.syncedPosition = object.Position().XY();
    record.syncedRotation = object.WorldRotationZ();
    return true;
}

void PhysicsWorld::OnFixedStep(float dt) {
    if (m_Bodies.empty()) return;
    for (auto& r : m_Bodies) SyncFromObject(*r);
    b2World& world = m_Impl->world;
    // A world at rest: the last step gave back exactly the state it started from, and nothing has
    // changed it since. A step is a function of that state alone, so this one would give it back
    // again, with no contact begun: it is not taken. Anything our calls changed, or any byte of
    // the state that differs, and it is.
    if (m_AtRest && !m_Changed && dt == m_AtRestStep) {
        m_Now.Take(world);
        if (m_Now.bytes == m_Rest.bytes) {
            ++m_StepsAtRest;
            return;
        }
    }
    m_AtRest = false;
    // Worth watching for rest only when the last step moved nothing, and the state it left is the
    // one this step starts from.
    const bool watch = m_Allowed && !m_Changed && !m_Moved && dt == m_LastStep;
    if (watch) m_Now.Take(world);
    m_Contacts.clear();
    world.Step(dt, kVelocityIterations, kPositionIterations);
    if (watch && m_Contacts.empty() && NoTimeOfImpact(world)) {
        m_Rest.Take(world);
        m_AtRest = m_Rest.bytes == m_Now.bytes;
        m_AtRestStep = dt;
    }
    m_LastStep = dt;
    m_Changed = false;
    m_Moved = false;
    for (auto& r : m_Bodies) m_Moved = SyncToObject(*r) || m_Moved;
    // Handlers may add, drop or move bodies; they cannot add to this list, which only the step
    // fills, so plain indexing is safe.
    for (size_t i = 0; i < m_Contacts.size(); ++i) Deliver(m_Contacts[i]);
    m_Contacts.clear();
}

void PhysicsWorld::Deliver(const QueuedContact& contact) {
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    if (!Touchable(contact.a, a) || !Touchable(contact.b, b)) return;
    SceneObject& oa = a->Object();
    SceneObject& ob = b->Object();
    // Every call re-checks both sides: a handler may destroy either object or take either
    // collider out, and from then on the contact is no longer told.
    auto tell = [&](SceneObject& self, SceneObject& other) {
        for (size_t i = 0; i < self.BehaviourCount(); ++i) {
            if (!Touchable(contact.a, a) || !Touchable(contact.b, b)) return false;
            Behaviour* behaviour = self.BehaviourAt(i);
            if (!behaviour->IsAlive() || !behaviour->IsActiveAndEnabled()) continue;
            const Contact2D c{&other, other.Tag()};
            if (contact.trigger) behaviour->OnTrigger2D(c);
            else behaviour->OnCollision2D(c);
        }
        return true;
    };
    if (tell(oa, ob)) tell(ob, oa);
}

}  // namespace zq
