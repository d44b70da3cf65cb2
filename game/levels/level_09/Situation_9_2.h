#pragma once
// The ice wall across the way. A grenade thrown at it only smokes; swimming up and striking it
// seven times cracks it open, and the hero swims through.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Props.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace zq {
class Animator;
}

namespace game {

class Situation_9_2 : public Situation {
public:
    static constexpr int kStrikes = 7;

    zq::Ref<zq::Animator> m_Ice;  // "Idle", "Break1", "Break"; the float "Speed" runs its cracking
    zq::Ref<Zavo2> m_Zavo;
    zq::Ref<Grenade> m_Grenade;
    zq::Ref<zq::SceneObject> m_EndPos;
    void ResetSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    zq::Routine coExecutingOpt2a();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Ice", &Situation_9_2::m_Ice);
        b.Field("m_Zavo", &Situation_9_2::m_Zavo);
        b.Field("m_Grenade", &Situation_9_2::m_Grenade);
        b.Field("m_EndPos", &Situation_9_2::m_EndPos);
    }
};

}  // namespace game
