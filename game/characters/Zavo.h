#pragma once
// The hero. Zavo2 is the hero dressed in the skins the player chose in the dressing level.

#include "game/characters/Character.h"

namespace game {

class Zavo : public Character {
public:
    zq::Ref<zq::SceneObject> m_CowboyRope;  // the lasso's end, to which a caught actor is attached
    zq::Callback m_CatchRopeCallback;

    void CatchGirl();
    void ChangeSkin();
    void SetTriggerAnimator(const std::string& triggerName, zq::Callback callback = {}) override;
    void SetBoolAnimator(const std::string& parameterName, bool b) override;

    template <class B>
    static void Describe(B& b) {
        Character::Describe(b);
        b.Optional("m_CowboyRope", &Zavo::m_CowboyRope);
    }
};

class Zavo2 : public Zavo {
public:
    void Init() override;
};

}  // namespace game
