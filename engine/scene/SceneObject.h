#pragma once
// Scene objects: a name, a tag, an active flag, a placement and a place in a hierarchy. An object
// owns its behaviours and children. Destroy() takes it out of play at once, children and all:
// handles to it read empty, its routines end, its behaviours are told; its memory is reclaimed
// after the current frame step, so code still running on it stays safe until then.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace zq {

class Scene;

class SceneObject : public Tracked {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    // Creates an object in play: under `parent`, or as a root of the scene being filled.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    // Destroys at once; a destroyed or null object is ignored.
    static void Destroy(SceneObject* object);
    void Destroy() { Destroy(this); }

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const { return m_Destroyed; }
    bool InPlay() const { return m_InPlay; }

    // Keeps the object (a root) alive across scene loads.
    void SurviveSceneLoads();
    Scene* GetScene() const { return m_Scene; }

    // Hierarchy. Destroying a child while iterating a parent's children needs a copy of the list.
    SceneObject* Parent() const { return m_Parent; }
    void SetParent(SceneObject* parent, bool keepWorldPosition = true);
    size_t ChildCount() const { return m_Children.size(); }
    SceneObject* Child(size_t i) const { return m_Children[i].get(); }
    SceneObject* FindChild(std::string_view name) const;       // direct child by name
    SceneObject* FindDescendant(std::string_view name) const;  // depth first, this excluded
    SceneObject* Root();

    // Placement. Rotation is Euler angles in degrees; only z turns a 2D figure.
    Vec3 LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vec3 p) { m_LocalPosition = p; }
    Vec3 LocalScale() const { return m_LocalScale; }
    void SetLocalScale(Vec3 s) { m_LocalScale = s; }
    Vec3 LocalEuler() const { return m_LocalEuler; }
    void SetLocalEuler(Vec3 e) { m_LocalEuler = e; }
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    float WorldRotationZ() const;
    Vec3 WorldScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Behaviours.
    template <class T>
    T* Add() {
        auto b = std::make_unique<T>();
        T* raw = b.get();
        static_cast<Behaviour*>(raw)->m_Hooks = Behaviour::HooksOf<T>();
        AddBehaviour(std::move(b));
        return raw;
    }
    Behaviour* AddBehaviour(std::unique_ptr<Behaviour> behaviour);
    // The first living behaviour that is a T. Scripts ask for their neighbours every frame, and a
    // dynamic_cast down the list compares type names for every behaviour that is not one, so the
    // answer is kept for a few types per object. It holds while no behaviour is added (behaviours
    // are only ever appended) and the one found lives: those before it were not Ts or were dead,
    // and the dead stay dead. One found dead (its object is being destroyed) is looked for again.
    template <class T>
    T* Get() const {
        if constexpr (requires(Behaviour * b) { static_cast<T*>(b); }) {
            const void* key = &LookupKey<T>::key;
            Found* slot = nullptr;
            for (Found& f : m_Found)
                if (f.key == key) {
                    if (!f.index) return nullptr;
                    Behaviour* b = m_Behaviours[f.index - 1].get();
                    if (b->IsAlive()) return static_cast<T*>(b);
                    slot = &f;
                    break;
                }
            if (!slot) slot = &m_Found[m_NextFound++ % kFound];
            uint32_t index = 0;
            T* found = Find<T>(index);
            *slot = {key, index};
            return found;
        } else {
            uint32_t index = 0;
            return Find<T>(index);
        }
    }
    template <class T>
    T* GetInChildren() const {  // this object first, then descendants depth first
        if (T* t = Get<T>()) return t;
        for (auto& c : m_Children)
            if (T* t = c->GetInChildren<T>()) return t;
        return nullptr;
    }
    template <class T, class F>
    void ForEachInChildren(F&& f) const {
        for (auto& b : m_Behaviours)
            if (auto* t = dynamic_cast<T*>(b.get()); t && b->IsAlive()) f(*t);
        for (auto& c : m_Children) c->ForEachInChildren<T>(f);
    }
    size_t BehaviourCount() const { return m_Behaviours.size(); }
    Behaviour* BehaviourAt(size_t i) const { return m_Behaviours[i].get(); }

    // Slash-separated path of names from the root, for messages and the trace.
    std::string Path() const;

private:
    friend class Engine;
    friend class Scene;
    template <class T>
    struct LookupKey {
        static constexpr char key = 0;
    };
    // What Get<T> found: `index` is the behaviour's place + 1, 0 for none.
    struct Found {
        const void* key = nullptr;
        uint32_t index = 0;
    };
    static constexpr size_t kFound = 4;
    template <class T>
    T* Find(uint32_t& index) const {
        for (size_t i = 0; i < m_Behaviours.size(); ++i)
            if (auto* t = dynamic_cast<T*>(m_Behaviours[i].get()); t && m_Behaviours[i]->IsAlive()) {
                index = static_cast<uint32_t>(i + 1);
                return t;
            }
        index = 0;
        return nullptr;
    }
    void RefreshActive(bool parentActive);
    void MarkDestroyed();
    void EnterPlay(Scene* scene);

    std::string m_Name;
    std::string m_Tag;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    bool m_Destroyed = false;
    bool m_InPlay = false;  // attached to the engine; detached objects are templates being built
    Scene* m_Scene = nullptr;
    SceneObject* m_Parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_Children;
    std::vector<std::unique_ptr<Behaviour>> m_Behaviours;
    mutable Found m_Found[kFound];
    mutable uint8_t m_NextFound = 0;
    Vec3 m_LocalPosition{};
    Vec3 m_LocalEuler{};
    Vec3 m_LocalScale{1, 1, 1};
};

}  // namespace zq
