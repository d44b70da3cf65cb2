#pragma once
// The dolphin. Calling it gently brings it to the hero and it carries him on to the target point;
// grabbing at its fin makes it buck him off.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace game {

class Situation_9_1 : public Situation {
public:
    // The dolphin swims at this height wherever the hero or the target marker are.
    static constexpr float kDolphinHeight = -0.42f;

    zq::Ref<Zavo2> m_Zavo;
    zq::Ref<Dophin> m_Dophin;
    zq::Ref<zq::SceneObject> m_TargetPosition;

    void InitSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Zavo", &Situation_9_1::m_Zavo);
        b.Field("m_Dophin", &Situation_9_1::m_Dophin);
        b.Field("m_TargetPosition", &Situation_9_1::m_TargetPosition);
    }
};

}  // namespace game
