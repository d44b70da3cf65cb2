#include "game/core/StoreObject.h"

#include "engine/scene/SceneObject.h"
#include "game/characters/Character.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(StoreObject);

void StoreObject::Save() {
    zq::SceneObject& o = Object();
    m_StartPos = o.Position();
    m_StartScale = o.LocalScale();
    m_StartRotation = o.LocalEuler();
    IsStartActive = o.ActiveInHierarchy();
}

void StoreObject::ResetObject() {
    zq::SceneObject& o = Object();
    o.SetPosition(m_StartPos);
    o.SetLocalScale(m_StartScale);
    o.SetLocalEuler(m_StartRotation);
    o.SetActive(IsStartActive);
    // A trigger without callback also disarms whatever completion the failed outcome had armed.
    if (Character* c = m_Character.Get()) c->SetTriggerAnimator(m_TriggerName);
}

}  // namespace game
