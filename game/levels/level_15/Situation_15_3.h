#pragma once
// The ice. Melting it takes it from its first stage to its third and the way is open; pushing
// through it burns the fuel away, shown by a bar that drains from green to red and blinks, while
// the ice only cracks.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace zq {
class SpriteRenderer;
class TweenAnimation;
}  // namespace zq

namespace game {

class Situation_15_3 : public Situation {
public:
    // Zavo, not the ship, takes the pass, thinking (m_PassPoser is set with the situation).
    Situation_15_3() { m_PassPose = "Think"; }

    zq::Ref<Zavo2> m_Zavo;
    zq::Ref<Spaceship> m_Spaceship;
    zq::Ref<zq::SceneObject> m_Ice1;
    zq::Ref<zq::SceneObject> m_Ice2;
    zq::Ref<zq::SceneObject> m_Ice3;
    zq::Ref<zq::SceneObject> m_FuelBar;
    zq::Ref<zq::SceneObject> m_FuelBarTrans;
    zq::Ref<zq::SpriteRenderer> m_FuelBarSprite;
    zq::Ref<zq::TweenAnimation> m_FuelBarBlink;

    void InitSituation() override;
    void ResetSituation() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    zq::Routine coResetingSituation();

    // Shows only stage `stage` (1 to 3) of the ice.
    void ShowIce(int stage);

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Zavo", &Situation_15_3::m_Zavo);
        b.Field("m_Spaceship", &Situation_15_3::m_Spaceship);
        b.Field("m_Ice1", &Situation_15_3::m_Ice1);
        b.Field("m_Ice2", &Situation_15_3::m_Ice2);
        b.Field("m_Ice3", &Situation_15_3::m_Ice3);
        b.Field("m_FuelBar", &Situation_15_3::m_FuelBar);
        b.Field("m_FuelBarTrans", &Situation_15_3::m_FuelBarTrans);
        b.Field("m_FuelBarSprite", &Situation_15_3::m_FuelBarSprite);
        b.Field("m_FuelBarBlink", &Situation_15_3::m_FuelBarBlink);
    }
};

}  // namespace game
