#pragma once
// A gangster who falls when a bullet reaches him.

#include "game/characters/Character.h"

namespace game {

class Mafia : public Character {
public:
    zq::Ref<zq::Collider2D> m_BoxCollider;
    zq::Callback m_FallCallback;

    void OnTrigger2D(const zq::Contact2D& contact) override;

    template <class B>
    static void Describe(B& b) {
        Character::Describe(b);
        b.Optional("m_BoxCollider", &Mafia::m_BoxCollider);
    }
};

}  // namespace game
