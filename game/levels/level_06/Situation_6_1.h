#pragma once
// Three men run after the hero and the street freezes while he picks what to throw behind him. A
// smoke grenade is no use, they run on in gas masks; a duck that grows huge knocks them down,
// except the one whose collider is off, who keeps coming in the next situation.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Mafia.h"
#include "game/characters/Props.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace game {

class Situation_6_1 : public Situation {
public:
    zq::Ref<zq::SceneObject> m_SmokeExplodeEffect;
    zq::Ref<Zavo> m_Zavo;
    zq::Ref<Mafia> m_Mafia1;
    zq::Ref<Mafia> m_Mafia2;
    zq::Ref<Mafia> m_Mafia3;
    zq::Ref<zq::SceneObject> m_TargetPos;
    zq::Ref<Duck> m_Duck;
    zq::Ref<Grenade> m_Grenade;

    void InitSituation() override;
    void SetUpAsPassed() override;
    void StartGame() override;
    void DoOption1() override;
    void DoOption2() override;

    zq::Routine coStartGame();
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_SmokeExplodeEffect", &Situation_6_1::m_SmokeExplodeEffect);
        b.Field("m_Zavo", &Situation_6_1::m_Zavo);
        b.Field("m_Mafia1", &Situation_6_1::m_Mafia1);
        b.Field("m_Mafia2", &Situation_6_1::m_Mafia2);
        b.Field("m_Mafia3", &Situation_6_1::m_Mafia3);
        b.Field("m_TargetPos", &Situation_6_1::m_TargetPos);
        b.Field("m_Duck", &Situation_6_1::m_Duck);
        b.Field("m_Grenade", &Situation_6_1::m_Grenade);
    }
};

}  // namespace game
