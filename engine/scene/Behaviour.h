#pragma once
// A behaviour is a piece of script attached to a scene object. Its lifecycle, in order:
//
//   OnCreate     once, when the object is created or copied and first active in the hierarchy
//   OnEnable     whenever it becomes enabled and its object active (right after OnCreate, too)
//   OnStart      once, before its first fixed step or per-frame call
//   OnFixedStep  every fixed step (0.02 s of game time)
//   OnFrame      every frame, in creation order
//   OnLateFrame  every frame, after routines, animators and tweens
//   OnDisable    when disabled or its object deactivated or destroyed
//   OnDestroy    once, when its object is destroyed
//
// Constructors must not touch the engine: a template is validated by building a detached copy
// that is thrown away without any lifecycle call.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"

namespace zq {

class SceneObject;
class Engine;
struct TypeInfo;

// What a behaviour hears of a 2D contact: the other object and its tag.
struct Contact2D {
    SceneObject* other = nullptr;
    std::string_view otherTag;
};

class Behaviour : public Tracked {
public:
    Behaviour() = default;
    ~Behaviour() override = default;

    SceneObject& Object() const { return *m_Object; }
    const TypeInfo* Type() const { return m_Type; }
    std::string_view TypeName() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Routines belong to this behaviour and end when its object is destroyed or deactivated.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Shortcuts to the object's placement.
    Vec3 Position() const;
    void SetPosition(Vec3 p);

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnFixedStep() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDestroy() {}
    virtual void OnCollision2D(const Contact2D&) {}
    virtual void OnTrigger2D(const Contact2D&) {}

    // The per-step calls a behaviour type overrides; the engine skips the others (most behaviours,
    // the interface's among them, have none). A behaviour made without its type known gets all.
    enum Hook : uint8_t { kFixedStepHook = 1, kFrameHook = 2, kLateFrameHook = 4, kAllHooks = 7 };
    template <class T>
    static constexpr uint8_t HooksOf() {
        uint8_t hooks = 0;
        if constexpr (!std::is_same_v<decltype(&T::OnFixedStep), void (Behaviour::*)()>) hooks |= kFixedStepHook;
        if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>) hooks |= kFrameHook;
        if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Behaviour::*)()>) hooks |= kLateFrameHook;
        return hooks;
    }
    uint8_t Hooks() const { return m_Hooks; }

private:
    friend class SceneObject;
    friend class Engine;
    friend class TypeRegistry;
    uint8_t m_Hooks = kAllHooks;
    SceneObject* m_Object = nullptr;
    const TypeInfo* m_Type = nullptr;
    bool m_Enabled = true;
    bool m_Created = false;
    bool m_Started = false;
    bool m_Live = false;           // registered with the engine and not destroyed
    bool m_EnabledCalled = false;  // OnEnable ran without a matching OnDisable
    uint32_t m_Index = 0;          // place in the engine's creation-ordered list
};

}  // namespace zq
