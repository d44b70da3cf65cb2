#pragma once
// Two men still after him, and the street freezes again. A bowling ball rolled back at them
// knocks the first one down; roller skates do not carry the hero away, and they catch him.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Mafia.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace zq {
class RigidBody2D;
}

namespace game {

class Situation_6_2 : public Situation {
public:
    zq::Ref<Zavo> m_Zavo;
    zq::Ref<Mafia> m_Mafia1;
    zq::Ref<Mafia> m_Mafia2;
    zq::Ref<zq::SceneObject> m_TargetPos;
    zq::Ref<zq::RigidBody2D> m_Bowling;
    zq::Ref<zq::SceneObject> m_RevivePos;

    void StartGame() override;
    void DoOption1() override;
    void DoOption2() override;
    void ResetSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStartGame();
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Zavo", &Situation_6_2::m_Zavo);
        b.Field("m_Mafia1", &Situation_6_2::m_Mafia1);
        b.Field("m_Mafia2", &Situation_6_2::m_Mafia2);
        b.Field("m_TargetPos", &Situation_6_2::m_TargetPos);
        b.Field("m_Bowling", &Situation_6_2::m_Bowling);
        b.Field("m_RevivePos", &Situation_6_2::m_RevivePos);
    }

private:
    void RunToTarget(float speed);
};

}  // namespace game
