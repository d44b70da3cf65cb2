#pragma once
// Rose clings to the pier's edge above the drop. Running to pull her up by hand drags the hero
// down with her; the lasso catches her, and she hangs on it until the throw's animation ends and
// she is set down on the pier.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Rose.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace game {

class Situation_2_2 : public Situation {
public:
    zq::Ref<Rose> m_Rose;
    // The hero as a Zavo: the lasso's end, and the "catch" event that calls back through him.
    zq::Ref<Zavo> m_Zavo;
    zq::Ref<zq::SceneObject> m_CatchHandPos;

    void InitSituation() override;
    void StartGame() override;
    void DoOption1() override;
    void DoOption2() override;
    void ResetSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coWaitingThrowRope();
    void OnCatchGirl();
    void OnCatchDone();
    zq::Routine coOnWaitingWin();
    void OnHandCatchRose();
    zq::Routine coPullingUp();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Rose", &Situation_2_2::m_Rose);
        b.Field("m_Zavo", &Situation_2_2::m_Zavo);
        b.Field("m_CatchHandPos", &Situation_2_2::m_CatchHandPos);
    }
};

}  // namespace game
