#pragma once
// Stuck in the tub. Freezing it and cracking the ice leaves only broken glass, and he steps out;
// trying to climb out gets him nowhere.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/core/Situation.h"

namespace game {

class Situation_10_1 : public Situation {
public:
    zq::Ref<zq::SceneObject> m_TubNormal;
    zq::Ref<zq::SceneObject> m_TubIce;
    zq::Ref<zq::SceneObject> m_TubBreakGlass;

    void InitSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_TubNormal", &Situation_10_1::m_TubNormal);
        b.Field("m_TubIce", &Situation_10_1::m_TubIce);
        b.Field("m_TubBreakGlass", &Situation_10_1::m_TubBreakGlass);
    }
};

}  // namespace game
