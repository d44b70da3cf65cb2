#pragma once
// A vehicle made of several animated parts: triggers and booleans go to every part's animator,
// never to the base animator.

#include <vector>

#include "game/characters/Character.h"

namespace game {

class SideCar : public Character {
public:
    std::vector<zq::Ref<zq::Animator>> m_Animators;

    void SetTriggerAnimator(const std::string& triggerName, zq::Callback callback = {}) override;
    void SetBoolAnimator(const std::string& parameterName, bool b) override;

    template <class B>
    static void Describe(B& b) {
        Character::Describe(b);
        b.Field("m_Animators", &SideCar::m_Animators);
    }
};

class SideCarPart : public Character {};

}  // namespace game
