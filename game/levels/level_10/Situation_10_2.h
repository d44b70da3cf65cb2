#pragma once
// The wolf by the cage's lever. Calling it over, it leans on the lever and a glass cage drops over
// the hero; a ball thrown far past it sends it running after the ball, and the way is free.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace game {

class Situation_10_2 : public Situation {
public:
    zq::Ref<Zavo> m_Zavo;  // the hero, as the thrower
    zq::Ref<Wolf_1> m_Wolf;
    zq::Ref<zq::SceneObject> m_GlassCage;
    zq::Ref<zq::RigidBody2D> m_Ball;

    void InitSituation() override;
    void ResetSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    zq::Routine coReseting();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Zavo", &Situation_10_2::m_Zavo);
        b.Field("m_Wolf", &Situation_10_2::m_Wolf);
        b.Field("m_GlassCage", &Situation_10_2::m_GlassCage);
        b.Field("m_Ball", &Situation_10_2::m_Ball);
    }
};

}  // namespace game
