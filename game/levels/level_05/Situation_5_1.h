#pragma once
// The laser barrier. Spraying it freezes the beams and the hero can pass; walking up to it with a
// glass to bend the beams ends with the glass bursting in his hand.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/core/Situation.h"

namespace game {

class Situation_5_1 : public Situation {
public:
    zq::Ref<zq::SceneObject> m_LaserPole;        // the barrier before spraying
    zq::Ref<zq::SceneObject> m_FrozenLaserPole;  // the sprayed, frozen barrier
    zq::Ref<zq::SceneObject> m_LaserPosition;    // at the laser
    zq::Ref<zq::SceneObject> m_FrozenPosition;   // not used by the script
    void DoOption2() override;
    void SetUpAsPassed() override;

    zq::Routine coExecutingOption1() override;
    zq::Routine coDestroyGlass();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_LaserPole", &Situation_5_1::m_LaserPole);
        b.Field("m_FrozenLaserPole", &Situation_5_1::m_FrozenLaserPole);
        b.Field("m_LaserPosition", &Situation_5_1::m_LaserPosition);
        b.Field("m_FrozenPosition", &Situation_5_1::m_FrozenPosition);
    }
};

}  // namespace game
