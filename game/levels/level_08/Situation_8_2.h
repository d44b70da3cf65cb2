#pragma once
// The photo booth on the quay. The hero posing alone brings up three snapshots of himself and
// Rose sulks; sending her to pose while he takes the picture, and showing it to her, passes.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Rose.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace game {

class Situation_8_2 : public Situation {
public:
    zq::Ref<Zavo> m_Zavo;
    zq::Ref<Rose> m_Rose;
    zq::Ref<zq::SceneObject> m_Picture1;
    zq::Ref<zq::SceneObject> m_Picture2;
    zq::Ref<zq::SceneObject> m_Picture3;
    zq::Ref<zq::SceneObject> m_PosePosition;

    void InitSituation() override;
    void SetUpAsPassed() override;
    void ResetSituation() override;

    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    zq::Routine coExecutingOption2a();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Zavo", &Situation_8_2::m_Zavo);
        b.Field("m_Rose", &Situation_8_2::m_Rose);
        b.Field("m_Picture1", &Situation_8_2::m_Picture1);
        b.Field("m_Picture2", &Situation_8_2::m_Picture2);
        b.Field("m_Picture3", &Situation_8_2::m_Picture3);
        b.Field("m_PosePosition", &Situation_8_2::m_PosePosition);
    }
};

}  // namespace game
