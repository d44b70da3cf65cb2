#pragma once
// The castle gate. The rabbit works its lock, the gate slides up, Rose walks through and it comes
// down behind her; charging it, he only leaves a crack in it and reels back.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Rose.h"
#include "game/core/Situation.h"

namespace zq {
class SpriteRenderer;
}

namespace game {

class Situation_14_3 : public Situation {
public:
    // Rose walks on: no pass pose.
    Situation_14_3() { m_PassPose.clear(); }

    zq::Ref<Rose> m_Rose;
    zq::Ref<Rabbit> m_Rabbit;
    zq::Ref<zq::SceneObject> m_UnlockPos;
    zq::Ref<zq::SceneObject> m_GatePos;
    zq::Ref<zq::SpriteRenderer> m_Gate;
    zq::Ref<zq::SceneObject> m_BreakPoint;

    void InitSituation() override;
    void ResetSituation() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    zq::Routine coResetingSituation();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Rose", &Situation_14_3::m_Rose);
        b.Field("m_Rabbit", &Situation_14_3::m_Rabbit);
        b.Field("m_UnlockPos", &Situation_14_3::m_UnlockPos);
        b.Field("m_GatePos", &Situation_14_3::m_GatePos);
        b.Field("m_Gate", &Situation_14_3::m_Gate);
        b.Field("m_BreakPoint", &Situation_14_3::m_BreakPoint);
    }
};

}  // namespace game
