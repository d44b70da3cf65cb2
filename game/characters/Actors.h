#pragma once
// Named kinds of actor. They behave as Character does; the names let level templates and scripts
// say who is who, and a few carry a body of their own for the scripts.

#include "game/characters/Character.h"

namespace game {

// Actors whose own rigid body the level scripts push around.
class Parrot : public Character {
public:
    zq::Ref<zq::RigidBody2D> m_Rigidbody;
    template <class B>
    static void Describe(B& b) {
        Character::Describe(b);
        b.Field("m_Rigidbody", &Parrot::m_Rigidbody);
    }
};

class Rat : public Character {
public:
    zq::Ref<zq::RigidBody2D> m_Rigidbody;
    template <class B>
    static void Describe(B& b) {
        Character::Describe(b);
        b.Optional("m_Rigidbody", &Rat::m_Rigidbody);
    }
};

class SmallRabbit : public Character {
public:
    zq::Ref<zq::RigidBody2D> m_Rigidbody;
    template <class B>
    static void Describe(B& b) {
        Character::Describe(b);
        b.Field("m_Rigidbody", &SmallRabbit::m_Rigidbody);
    }
};

class Dog : public Character {};
class Dophin : public Character {};
class Girl : public Character {};
class Granny : public Character {};
class Police : public Character {};
class Rabbit : public Character {};
class Spaceship : public Character {};
class TicketCollector : public Character {};
class Tongs : public Character {};
class Wolf_1 : public Character {};

}  // namespace game
