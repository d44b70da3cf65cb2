#pragma once
// Remembers where an object of a situation stood when the hero set off towards that situation,
// so that a paid rescue can put it back (and reset the animation of the actor that goes with it).

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace game {

class Character;

class StoreObject : public zq::Behaviour {
public:
    zq::Ref<Character> m_Character;
    std::string m_TriggerName;
    zq::Vec3 m_StartPos{};
    zq::Vec3 m_StartScale{1, 1, 1};
    zq::Vec3 m_StartRotation{};
    bool IsStartActive = true;

    void Save();
    void ResetObject();

    template <class B>
    static void Describe(B& b) {
        b.Optional("m_Character", &StoreObject::m_Character);
        b.Field("m_TriggerName", &StoreObject::m_TriggerName);
    }
};

}  // namespace game
