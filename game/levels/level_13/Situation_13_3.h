#pragma once
// The car. Up the ramp the bike takes off over the river, where it falls away while Rose, hanging
// from the rabbit's hand, flies on with him; straight on, the road ends at the river and the car
// closes in.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Rose.h"
#include "game/characters/SideCar.h"
#include "game/core/Situation.h"

namespace game {

class Situation_13_3 : public Situation {
public:
    // The hero rides on: no pass pose.
    Situation_13_3() { m_PassPose.clear(); }

    zq::Ref<SideCar> m_SideCar;
    zq::Ref<SideCar> m_MafiaCar;
    zq::Ref<Rose> m_Rose;
    zq::Ref<Rabbit> m_Rabbit;
    zq::Ref<zq::SceneObject> m_Pos1;  // the foot of the ramp
    zq::Ref<zq::SceneObject> m_Pos2;  // its top
    zq::Ref<zq::SceneObject> m_Pos3;  // the take-off
    zq::Ref<zq::SceneObject> m_EndPos;

    void InitSituation() override;
    void ResetSituation() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    void OnArrivedStart();
    void OnArrivedPos1();
    void OnArrivedPos2();
    void OnArrivedPos3();
    void OnArrivedEnd();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_SideCar", &Situation_13_3::m_SideCar);
        b.Field("m_MafiaCar", &Situation_13_3::m_MafiaCar);
        b.Field("m_Rose", &Situation_13_3::m_Rose);
        b.Field("m_Rabbit", &Situation_13_3::m_Rabbit);
        b.Field("m_Pos1", &Situation_13_3::m_Pos1);
        b.Field("m_Pos2", &Situation_13_3::m_Pos2);
        b.Field("m_Pos3", &Situation_13_3::m_Pos3);
        b.Field("m_EndPos", &Situation_13_3::m_EndPos);
    }
};

}  // namespace game
