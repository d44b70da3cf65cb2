#pragma once
// The necklace. Pushing the picture on the wall uncovers a button that opens the necklace's box,
// and the hero takes it; picking the lock of the cage that hangs over the exhibit drops the cage
// on him.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/core/Situation.h"

namespace zq {
class Animator;
}

namespace game {

class Situation_5_2 : public Situation {
public:
    zq::Ref<zq::SceneObject> m_Cage;
    zq::Ref<zq::SceneObject> m_UnlockPos;       // under the cage, at its lock
    zq::Ref<zq::SceneObject> m_TakeDiamondPos;  // at the box
    zq::Ref<zq::Animator> m_AnimatorPicture;    // "Open"
    zq::Ref<zq::Animator> m_AnimatorBox;        // "Open"
    zq::Ref<zq::SceneObject> m_Necklace;

    void StartGame() override;
    void DoOption2() override;
    void ResetSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Cage", &Situation_5_2::m_Cage);
        b.Field("m_UnlockPos", &Situation_5_2::m_UnlockPos);
        b.Field("m_TakeDiamondPos", &Situation_5_2::m_TakeDiamondPos);
        b.Field("m_AnimatorPicture", &Situation_5_2::m_AnimatorPicture);
        b.Field("m_AnimatorBox", &Situation_5_2::m_AnimatorBox);
        b.Field("m_Necklace", &Situation_5_2::m_Necklace);
    }
};

}  // namespace game
