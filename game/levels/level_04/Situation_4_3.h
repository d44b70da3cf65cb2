#pragma once
// The locked door. Forcing it with a crowbar breaks the crowbar; with the mask on, the hero picks
// the lock quietly, the door opens and he walks through, out of the hideout.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/core/Situation.h"

namespace zq {
class Animator;
}

namespace game {

class Situation_4_3 : public Situation {
public:
    zq::Ref<zq::SceneObject> m_Lock;
    zq::Ref<zq::Animator> m_Door;  // "Open"

    void StartGame() override;
    void ResetSituation() override;

    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    zq::Routine coExecutingOption2_2();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Lock", &Situation_4_3::m_Lock);
        b.Field("m_Door", &Situation_4_3::m_Door);
    }
};

}  // namespace game
