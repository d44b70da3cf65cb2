#pragma once
// The shadow at the door: the mafia's shadow wakes the hero and he runs to the door. Stepping
// outside leads him straight into the two men waiting there; listening at the door first saves him.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/core/Situation.h"

namespace zq {
class Animator;
}

namespace game {

class Situation_3_3 : public Situation {
public:
    zq::Ref<zq::SceneObject> m_MafiaShadow;
    zq::Ref<zq::SceneObject> m_DoorPos;
    zq::Ref<zq::SceneObject> m_OutsidePos;
    zq::Ref<zq::SceneObject> m_BedPos;
    zq::Ref<zq::Animator> m_MafiaAnimator1;
    zq::Ref<zq::Animator> m_MafiaAnimator2;

    void StartGame() override;
    void DoOption1() override;
    void DoOption2() override;
    void ResetSituation() override;

    zq::Routine coWaitingStart();
    zq::Routine GoOutside();
    zq::Routine coListeningDoor();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_MafiaShadow", &Situation_3_3::m_MafiaShadow);
        b.Field("m_DoorPos", &Situation_3_3::m_DoorPos);
        b.Field("m_OutsidePos", &Situation_3_3::m_OutsidePos);
        b.Field("m_BedPos", &Situation_3_3::m_BedPos);
        b.Field("m_MafiaAnimator1", &Situation_3_3::m_MafiaAnimator1);
        b.Field("m_MafiaAnimator2", &Situation_3_3::m_MafiaAnimator2);
    }

private:
    void SetMafiaTrigger(const char* trigger);
};

}  // namespace game
