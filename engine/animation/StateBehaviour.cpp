/*
 * Gives access to the single registry of state behaviour types by name; it is created on first
 * use, so static registrations can fill it whatever order their source files are initialised in.
 */
#include "engine/animation/StateBehaviour.h"

namespace zq {

std::string_view StateBehaviour::TypeName() const {
    return m_Type ? std::string_view(m_Type->name) : std::string_view("StateBehaviour");
}

StateBehaviourRegistry& StateBehaviourRegistry::Get() {
    static StateBehaviourRegistry registry;
    return registry;
}

const StateBehaviourType* StateBehaviourRegistry::Find(std::string_view name) const {
    auto it = m_ByName.find(name);
    return it == m_ByName.end() ? nullptr : it->second.get();
}

std::vector<std::string> StateBehaviourRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : m_ByName) out.push_back(n);
    return out;
}

}  // namespace zq
