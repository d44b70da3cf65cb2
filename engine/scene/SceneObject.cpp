/*
 * Keeps the object tree: who owns whom, which objects are active, and where each one stands in the
 * world. An object in play is owned by its parent's child list or its scene's root list, and
 * moving it means moving that owning pointer. Activity is cached per object and pushed down the
 * tree by RefreshActive, which also has the engine wake or silence behaviours. World placement is
 * not cached but worked out from the local values of the ancestors on each request.
 */
#include "engine/scene/SceneObject.h"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/scene/Registry.h"

namespace zq {

namespace {
// Turns v about the z axis, counterclockwise with y up: (1, 0) by 90 degrees gives (0, 1), up to
// rounding. z passes through.
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * std::numbers::pi_v<float> / 180.f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

SceneObject::SceneObject(std::string name) : m_Name(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children go first, then behaviours; none of them is in play any more.
    m_Children.clear();
    m_Behaviours.clear();
}

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    Engine& engine = Engine::Current();
    auto obj = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = obj.get();
    // After release() this function no longer owns the object; raw was taken beforehand so that it
    // can still be returned.
    engine.Attach(*obj.release(), parent ? *parent->m_Scene : engine.SceneBeingFilled(), parent);
    return raw;
}

void SceneObject::Destroy(SceneObject* object) {
    if (!object || object->m_Destroyed) return;
    // A detached object is only marked; its memory stays with whoever holds it, and the engine is
    // not involved.
    if (!object->m_InPlay) {
        object->m_Destroyed = true;
        return;
    }
    Engine::Current().Destroy(*object);
}

void SceneObject::SetActive(bool active) {
    if (m_ActiveSelf == active || m_Destroyed) return;
    m_ActiveSelf = active;
    RefreshActive(m_Parent ? m_Parent->m_ActiveInHierarchy : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && m_ActiveSelf;
    const bool changed = now != m_ActiveInHierarchy;
    // Stored before any callback runs, so behaviours that ask during the change already see the
    // new state.
    m_ActiveInHierarchy = now;
    if (changed && m_InPlay) {
        Engine& engine = Engine::Current();
        if (now) {
            // Parents hear first when waking up, children first when going to sleep.
            for (size_t i = 0; i < m_Behaviours.size(); ++i) engine.SetBehaviourActive(*m_Behaviours[i], true);
            for (size_t i = 0; i < m_Children.size(); ++i) m_Children[i]->RefreshActive(now);
            return;
        }
        for (size_t i = 0; i < m_Children.size(); ++i) m_Children[i]->RefreshActive(now);
        for (size_t i = 0; i < m_Behaviours.size(); ++i) engine.SetBehaviourActive(*m_Behaviours[i], false);
        return;
    }
    // Reached when the object is detached or its own state did not change. The descendants are
    // still visited, so their flags agree with the chain above them.
    for (auto& c : m_Children) c->RefreshActive(now);
}

void SceneObject::SurviveSceneLoads() {
    if (!m_InPlay || m_Parent || m_Destroyed) return;
    Engine& engine = Engine::Current();
    Scene* from = m_Scene;
    Scene& to = engine.PersistentScene();
    if (from == &to) return;
    for (auto it = from->m_Roots.begin(); it != from->m_Roots.end(); ++it) {
        if (it->get() == this) {
            // The pointer must be moved out before the erase, which would otherwise delete this
            // object. The break matters too, as the erase invalidates the iterator.
            to.m_Roots.push_back(std::move(*it));
            from->m_Roots.erase(it);
            break;
        }
    }
    // Points the whole subtree at the new scene, since each object stores its own scene pointer.
    EnterPlay(&to);
}

void SceneObject::EnterPlay(Scene* scene) {
    m_InPlay = true;
    m_Scene = scene;
    for (auto& c : m_Children) c->EnterPlay(scene);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPosition) {
    if (parent == m_Parent || parent == this) return;
    // Taken while the old parent is still linked; after the relinking below, Position() would
    // answer for the new one.
    const Vec3 world = Position();
    std::unique_ptr<SceneObject> self;
    if (m_Parent) {
        auto& list = m_Parent->m_Children;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                list.erase(it);
                break;
            }
    } else if (m_Scene) {
        auto& list = m_Scene->m_Roots;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                list.erase(it);
                break;
            }
    } else {
        self.reset(this);  // a detached object with no owner yet: its new parent takes it
    }
    m_Parent = parent;
    if (parent) {
        parent->m_Children.push_back(std::move(self));
        if (parent->m_InPlay) EnterPlay(parent->m_Scene);
    } else if (m_Scene) {
        m_Scene->m_Roots.push_back(std::move(self));
    } else {
        // Without the release, self would delete this object on return.
        self.release();  // detached root again: whoever builds it owns it
    }
    // Only the position is kept. Local rotation and scale stay as they were, so the object may
    // turn or change size under its new parent.
    if (keepWorldPosition) SetPosition(world);
    // Done last, so behaviours woken or put to sleep by the move find the new parent and position
    // in place.
    RefreshActive(parent ? parent->m_ActiveInHierarchy : true);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (auto& c : m_Children)
        if (c->m_Name == name) return c.get();
    return nullptr;
}

SceneObject* SceneObject::FindDescendant(std::string_view name) const {
    for (auto& c : m_Children) {
        if (c->m_Name == name) return c.get();
        // An earlier child's whole subtree is searched before the next child, so a deep match
        // under the first child wins over the second child itself.
        if (SceneObject* d = c->FindDescendant(name)) return d;
    }
    return nullptr;
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->m_Parent) o = o->m_Parent;
    return o;
}

float SceneObject::WorldRotationZ() const { return m_LocalEuler.z + (m_Parent ? m_Parent->WorldRotationZ() : 0.f); }

Vec3 SceneObject::WorldScale() const {
    if (!m_Parent) return m_LocalScale;
    Vec3 p = m_Parent->WorldScale();
    return {p.x * m_LocalScale.x, p.y * m_LocalScale.y, p.z * m_LocalScale.z};
}

// Scales, then turns, then moves. With world scale 2, rotation 90 and position (5, 0), local (1,
// 0) becomes (2, 0), then (0, 2), then (5, 2).
Vec3 SceneObject::TransformPoint(Vec3 local) const {
    Vec3 s = WorldScale();
    Vec3 scaled{local.x * s.x, local.y * s.y, local.z * s.z};
    return Position() + Rotate(scaled, WorldRotationZ());
}

// Undoes TransformPoint in reverse order: (5, 2) in that example gives (0, 2), then (2, 0), then
// (1, 0).
Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    Vec3 d = Rotate(world - Position(), -WorldRotationZ());
    Vec3 s = WorldScale();
    // An axis with zero scale cannot be inverted; it yields 0 rather than infinity or NaN.
    auto safe = [](float v, float k) { return k == 0 ? 0.f : v / k; };
    return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

Vec3 SceneObject::Position() const {
    if (!m_Parent) return m_LocalPosition;
    // The parent's TransformPoint, unrolled from the root down: each parent's scale, turn and place
    // are found once, instead of again for every level below it, with the same operations in the
    // same order (so to the same bit). A very deep chain goes the recursive way.
    constexpr int kDepth = 16;
    const SceneObject* chain[kDepth];
    int n = 0;
    for (const SceneObject* a = m_Parent; a; a = a->m_Parent) {
        // More than 16 ancestors do not fit. The parent's own Position() then has one fewer to
        // handle, so the recursion ends once the rest fits.
        if (n == kDepth) return m_Parent->TransformPoint(m_LocalPosition);
        chain[n++] = a;
    }
    const SceneObject* root = chain[n - 1];
    Vec3 at = root->m_LocalPosition;
    Vec3 scale = root->m_LocalScale;
    // Adding 0.f repeats what WorldRotationZ does at a root, which turns -0 into +0.
    float turn = root->m_LocalEuler.z + 0.f;
    auto step = [&](Vec3 local) {
        return at + Rotate({local.x * scale.x, local.y * scale.y, local.z * scale.z}, turn);
    };
    // chain[0] is the direct parent and chain[n - 1] the root, so this runs downwards. at must be
    // updated before scale and turn, because a child is placed by its parent's values, not its
    // own.
    for (int i = n - 2; i >= 0; --i) {
        const SceneObject* a = chain[i];
        at = step(a->m_LocalPosition);
        scale = {scale.x * a->m_LocalScale.x, scale.y * a->m_LocalScale.y, scale.z * a->m_LocalScale.z};
        turn = a->m_LocalEuler.z + turn;
    }
    return step(m_LocalPosition);
}

void SceneObject::SetPosition(Vec3 world) {
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
}

Behaviour* SceneObject::AddBehaviour(std::unique_ptr<Behaviour> behaviour) {
    Behaviour* raw = behaviour.get();
    raw->m_Object = this;
    // Stays null for an unregistered type, in which case TypeName() falls back to a general name.
    raw->m_Type = TypeRegistry::Get().OfInstance(*raw);
    m_Behaviours.push_back(std::move(behaviour));
    for (Found& f : m_Found) f = {};  // a type none was found for may be here now
    if (m_InPlay && !m_Destroyed) {
        Engine& engine = Engine::Current();
        engine.Register(*raw);
        // Under an inactive object this is left to RefreshActive when the object wakes.
        if (m_ActiveInHierarchy) engine.SetBehaviourActive(*raw, true);
    }
    return raw;
}

void SceneObject::MarkDestroyed() {
    m_Destroyed = true;
    ReleaseHandle();
    for (auto& c : m_Children) c->MarkDestroyed();
}

std::string SceneObject::Path() const { return m_Parent ? m_Parent->Path() + "/" + m_Name : m_Name; }

SceneObject* Scene::Find(std::string_view name) const {
    // Roots are all tried before any descendant, so a root wins over a nested object of the same
    // name.
    for (auto& r : m_Roots)
        if (r->Name() == name && !r->IsDestroyed()) return r.get();
    for (auto& r : m_Roots)
        if (SceneObject* d = r->FindDescendant(name); d && !d->IsDestroyed()) return d;
    return nullptr;
}

}  // namespace zq
