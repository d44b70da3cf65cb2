#pragma once
// The first pursuer. Rose runs to the bike and they are off, the gang's bike behind them; the
// rabbit's red button kills the engine, his carrot knocks the man in the gang's sidecar off.

#include "engine/core/Handle.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Mafia.h"
#include "game/characters/Rose.h"
#include "game/characters/SideCar.h"
#include "game/core/Situation.h"

namespace game {

class Situation_13_1 : public Situation {
public:
    // The hero rides on: no pass pose.
    Situation_13_1() { m_PassPose.clear(); }

    zq::Ref<SideCar> m_SideCar;
    zq::Ref<SideCar> m_MafiaSideCar;
    zq::Ref<Rose> m_Rose;
    zq::Ref<Rabbit> m_Rabbit;
    zq::Ref<zq::SceneObject> m_RosePlace;  // her seat on the bike
    zq::Ref<zq::RigidBody2D> m_Carrot;
    zq::Ref<Mafia> m_Mafia;

    void InitSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    void OnReachedSeat();
    void OnThrowCarrot();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_SideCar", &Situation_13_1::m_SideCar);
        b.Field("m_MafiaSideCar", &Situation_13_1::m_MafiaSideCar);
        b.Field("m_Rose", &Situation_13_1::m_Rose);
        b.Field("m_Rabbit", &Situation_13_1::m_Rabbit);
        b.Field("m_RosePlace", &Situation_13_1::m_RosePlace);
        b.Field("m_Carrot", &Situation_13_1::m_Carrot);
        b.Field("m_Mafia", &Situation_13_1::m_Mafia);
    }
};

}  // namespace game
