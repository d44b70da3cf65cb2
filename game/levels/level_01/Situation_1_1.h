#pragma once
// The tied dog: freeing it is right; teasing it makes the dog break its rope and chase the hero
// off the street. The first situation of the level, so a failure is never rescued.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/core/Situation.h"

namespace game {

class Situation_1_1 : public Situation {
public:
    zq::SpriteName m_ThinkSprite;  // on the hero's mind as he comes up the street
    zq::Ref<Dog> m_Dog;

    void InitSituation() override;
    void DoOption1() override;
    void DoOption2() override;

    void RescueDogSuccess();
    zq::Routine coMoveToNextSituation();
    void DogBreakRope();
    void DogChaseZavo();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_ThinkSprite", &Situation_1_1::m_ThinkSprite);
        b.Field("m_Dog", &Situation_1_1::m_Dog);
    }
};

}  // namespace game
