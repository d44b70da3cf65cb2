#pragma once
// The checkpoint. Showing the pass to the police wolf gets the gate lifted and the ship flies
// through; offering it money only makes it angry.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace game {

class Situation_15_1 : public Situation {
public:
    zq::Ref<Zavo2> m_Zavo;
    zq::Ref<Spaceship> m_Spaceship;  // "GlassUp", "GlassDown" open and close its canopy
    zq::Ref<Wolf_1> m_PoliceWolf;
    zq::Ref<zq::SceneObject> m_CheckPos;
    zq::Ref<zq::SceneObject> m_Gate;

    void InitSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    // The ship flies to `target` at `speed`; the routine goes on when it is there.
    zq::Routine coFlyTo(zq::Vec3 target, float speed);

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Zavo", &Situation_15_1::m_Zavo);
        b.Field("m_Spaceship", &Situation_15_1::m_Spaceship);
        b.Field("m_PoliceWolf", &Situation_15_1::m_PoliceWolf);
        b.Field("m_CheckPos", &Situation_15_1::m_CheckPos);
        b.Field("m_Gate", &Situation_15_1::m_Gate);
    }
};

}  // namespace game
