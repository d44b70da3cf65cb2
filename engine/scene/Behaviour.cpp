/*
 * Keeps a behaviour's callbacks and routines in step with its object: a change of the enabled flag
 * has an effect beyond the flag itself only while the behaviour is live and its object active in
 * the hierarchy, and routines start under that same condition, tied to the behaviour's handle.
 */
#include "engine/scene/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneObject.h"

namespace zq {

std::string_view Behaviour::TypeName() const {
    return m_Type ? std::string_view(m_Type->name) : std::string_view("Behaviour");
}

void Behaviour::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    if (m_Live && m_Object->ActiveInHierarchy()) {
        Engine& engine = Engine::Current();
        if (enabled) {
            engine.SetBehaviourActive(*this, true);
        } else if (m_EnabledCalled) {
            // Cleared before the call, so code in OnDisable that toggles the flag again finds the
            // earlier OnEnable already paired off.
            m_EnabledCalled = false;
            OnDisable();
        }
    }
}

bool Behaviour::IsActiveAndEnabled() const { return m_Live && m_Enabled && m_Object->ActiveInHierarchy(); }

RoutineId Behaviour::StartRoutine(Routine routine) {
    // m_Enabled is not asked, so a disabled behaviour can still start routines.
    if (!m_Live || !m_Object->ActiveInHierarchy()) {
        Log::Error(std::string("a routine was started on inactive object ") + m_Object->Path());
        return {};
    }
    return Engine::Current().Routines().Start(std::move(routine), Handle());
}

void Behaviour::StopRoutine(RoutineId id) { Engine::Current().Routines().Stop(id); }

void Behaviour::StopAllRoutines() {
    if (IsAlive()) Engine::Current().Routines().StopAll(Handle());
}

Vec3 Behaviour::Position() const { return m_Object->Position(); }
void Behaviour::SetPosition(Vec3 p) { m_Object->SetPosition(p); }

}  // namespace zq
