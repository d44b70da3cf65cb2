#pragma once
// Three gang members come running along the quay. A smoke grenade thrown between them and the
// hero stops them short of him; the boomerang is smashed away by the last of them, and they come on.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Mafia.h"
#include "game/characters/Props.h"
#include "game/characters/Rose.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace zq {
class RigidBody2D;
}

namespace game {

class Situation_8_3 : public Situation {
public:
    zq::Ref<Mafia> m_Mafia1;
    zq::Ref<Mafia> m_Mafia2;
    zq::Ref<Mafia> m_Mafia3;
    zq::Ref<Zavo> m_Zavo;
    zq::Ref<Rose> m_Rose;
    zq::Ref<Grenade> m_Grenade;
    zq::Ref<zq::RigidBody2D> m_Boomerang;
    bool IsContinueAction = false;  // the grenade has landed and smokes ("SmokeOut"); never reset

    void OnCreate() override;
    void InitSituation() override;
    void ResetSituation() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    void OnSmokingOutCallback();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Mafia1", &Situation_8_3::m_Mafia1);
        b.Field("m_Mafia2", &Situation_8_3::m_Mafia2);
        b.Field("m_Mafia3", &Situation_8_3::m_Mafia3);
        b.Field("m_Zavo", &Situation_8_3::m_Zavo);
        b.Field("m_Rose", &Situation_8_3::m_Rose);
        b.Field("m_Grenade", &Situation_8_3::m_Grenade);
        b.Field("m_Boomerang", &Situation_8_3::m_Boomerang);
    }

private:
    // The three men, from `base`, at `x1`, `x1 + 2` and `x1 + 4`.
    void RunMenTo(zq::Vec3 base, float x1);
};

}  // namespace game
