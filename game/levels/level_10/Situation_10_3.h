#pragma once
// The wolf blocks the path. A bone flies past it and it only snarls; a piece of meat tossed at its
// feet wins it over.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace game {

class Situation_10_3 : public Situation {
public:
    zq::Ref<Zavo> m_Zavo;  // the hero, as the thrower
    zq::Ref<zq::RigidBody2D> m_Bone;
    zq::Ref<Wolf_1> m_Wolf;
    zq::Ref<zq::SceneObject> m_WolfPos;
    zq::Ref<zq::RigidBody2D> m_Meat;

    void InitSituation() override;
    void ResetSituation() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    zq::Routine coReseting();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Zavo", &Situation_10_3::m_Zavo);
        b.Field("m_Bone", &Situation_10_3::m_Bone);
        b.Field("m_Wolf", &Situation_10_3::m_Wolf);
        b.Field("m_WolfPos", &Situation_10_3::m_WolfPos);
        b.Field("m_Meat", &Situation_10_3::m_Meat);
    }
};

}  // namespace game
