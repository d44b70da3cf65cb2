#pragma once
// The second pursuer, the gang's driver. The rabbit's spinning candy knocks him off, and his bike,
// with nobody left on it, stops; pouring oil on the road only stalls Rose's own engine.

#include "engine/core/Handle.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Mafia.h"
#include "game/characters/Rose.h"
#include "game/characters/SideCar.h"
#include "game/core/Situation.h"

namespace game {

class Situation_13_2 : public Situation {
public:
    // The hero rides on: no pass pose.
    Situation_13_2() { m_PassPose.clear(); }

    zq::Ref<SideCar> m_SideCar;
    zq::Ref<SideCar> m_MafiaSideCar;
    zq::Ref<Rose> m_Rose;
    zq::Ref<Rabbit> m_Rabbit;
    zq::Ref<Mafia> m_Mafia;
    zq::Ref<zq::RigidBody2D> m_Candy;  // spins as it flies (its Grenade)
    void ResetSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_SideCar", &Situation_13_2::m_SideCar);
        b.Field("m_MafiaSideCar", &Situation_13_2::m_MafiaSideCar);
        b.Field("m_Rose", &Situation_13_2::m_Rose);
        b.Field("m_Rabbit", &Situation_13_2::m_Rabbit);
        b.Field("m_Mafia", &Situation_13_2::m_Mafia);
        b.Field("m_Candy", &Situation_13_2::m_Candy);
    }
};

}  // namespace game
