#pragma once
// The stone across the way. Ramming it and drilling through it take the same seven blows; only
// the drill leaves the ship whole, the ram blows it up.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace zq {
class Animator;
class ParticleEffect;
}  // namespace zq

namespace game {

class Situation_15_2 : public Situation {
public:
    zq::Ref<Zavo2> m_Zavo;
    zq::Ref<Spaceship> m_Spaceship;
    zq::Ref<zq::Animator> m_Stone;   // "Break1", "Idle"; its float "Speed" runs and stops the break
    zq::Ref<zq::Animator> m_Stone2;  // "Vibrate"
    zq::Ref<zq::ParticleEffect> m_ExplodeEffect;

    void InitSituation() override;
    void ResetSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption1a();
    zq::Routine coExecutingOption2() override;
    zq::Routine coExecutingOption2a();
    zq::Routine coResetSituation();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Zavo", &Situation_15_2::m_Zavo);
        b.Field("m_Spaceship", &Situation_15_2::m_Spaceship);
        b.Field("m_Stone", &Situation_15_2::m_Stone);
        b.Field("m_Stone2", &Situation_15_2::m_Stone2);
        b.Field("m_ExplodeEffect", &Situation_15_2::m_ExplodeEffect);
    }

private:
    // The blows of both ways: seven strokes of 0.35 s on and 0.35 s off, then IsReadyContinue.
    zq::Routine coBreakingStone();
};

}  // namespace game
