#pragma once
// The heroine. While attached (caught by the lasso) she hangs two units below the attachment.

#include "game/characters/Character.h"

namespace game {

class Rose : public Character {
public:
    zq::Ref<zq::SceneObject> m_Attached;

    void SetAttached(zq::SceneObject* attached) { m_Attached = attached; }
    void OnRunning() override;

    template <class B>
    static void Describe(B& b) {
        Character::Describe(b);
        b.Optional("m_Attached", &Rose::m_Attached);
    }
};

}  // namespace game
