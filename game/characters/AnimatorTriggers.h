#pragma once
// Receivers of animation events: behaviours beside an actor's animator whose operations are
// called by name from given frames of the animations.

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace game {

class Zavo;
class Rabbit;
class Rose;

class ZavoAnimatorTrigger : public zq::Behaviour {
public:
    zq::Ref<Zavo> m_Zavo;
    void Catch();       // "catch": the lasso has caught its target
    void ChangeSkin();  // "changeSkin": the hero puts on the mask
    void Grenade();     // "grenade": the grenade leaves the hand
    void Something();   // "something": whatever is held leaves the hand

    template <class B>
    static void Describe(B& b) {
        b.Field("m_Zavo", &ZavoAnimatorTrigger::m_Zavo);
        b.Method("catch", &ZavoAnimatorTrigger::Catch);
        b.Method("changeSkin", &ZavoAnimatorTrigger::ChangeSkin);
        b.Method("grenade", &ZavoAnimatorTrigger::Grenade);
        b.Method("something", &ZavoAnimatorTrigger::Something);
    }
};

class RabbitAnimatorTrigger : public zq::Behaviour {
public:
    zq::Ref<Rabbit> m_Rabbit;
    void Tool();  // "tool"

    template <class B>
    static void Describe(B& b) {
        b.Field("m_Rabbit", &RabbitAnimatorTrigger::m_Rabbit);
        b.Method("tool", &RabbitAnimatorTrigger::Tool);
    }
};

class RoseAnimatorTrigger : public zq::Behaviour {
public:
    zq::Ref<Rose> m_Rose;
    void Something();  // "something"

    template <class B>
    static void Describe(B& b) {
        b.Field("m_Rose", &RoseAnimatorTrigger::m_Rose);
        b.Method("something", &RoseAnimatorTrigger::Something);
    }
};

// The ship's landing: the camera shakes before the level hears "LevelDone".
class ShipAnimatorTrigger : public zq::Behaviour {
public:
    void Impact();  // "Impact"

    template <class B>
    static void Describe(B& b) {
        b.Method("Impact", &ShipAnimatorTrigger::Impact);
    }
};

}  // namespace game
