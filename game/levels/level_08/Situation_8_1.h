#pragma once
// Two guards watch a scanning arch. Throwing the rat into it makes it buzz and the guards look,
// but it still catches the hero when he strolls through; Rose going over to the guards turns
// their heads while he runs past, and she rejoins him on the far side.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Mafia.h"
#include "game/characters/Rose.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace zq {
class Animator;
}

namespace game {

class Situation_8_1 : public Situation {
public:
    zq::Ref<Zavo> m_Zavo;
    zq::Ref<Rose> m_Rose;
    zq::Ref<Rat> m_Rat;
    zq::Ref<Mafia> m_Mafia1;
    zq::Ref<Mafia> m_Mafia2;
    zq::Ref<zq::SceneObject> m_ScanMachinePosition;
    zq::Ref<zq::SceneObject> m_DetectPosition;
    zq::Ref<zq::SceneObject> m_EndPos;
    zq::Ref<zq::Animator> m_AnimatorScanMachine;  // "Bug", "Detect"

    void InitSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption1a();
    zq::Routine coExecutingOption1b();
    zq::Routine coExecutingOption2() override;
    zq::Routine coExecutingOption2a();
    zq::Routine coExecutingOption2b();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Zavo", &Situation_8_1::m_Zavo);
        b.Field("m_Rose", &Situation_8_1::m_Rose);
        b.Field("m_Rat", &Situation_8_1::m_Rat);
        b.Field("m_Mafia1", &Situation_8_1::m_Mafia1);
        b.Field("m_Mafia2", &Situation_8_1::m_Mafia2);
        b.Field("m_ScanMachinePosition", &Situation_8_1::m_ScanMachinePosition);
        b.Field("m_DetectPosition", &Situation_8_1::m_DetectPosition);
        b.Field("m_EndPos", &Situation_8_1::m_EndPos);
        b.Field("m_AnimatorScanMachine", &Situation_8_1::m_AnimatorScanMachine);
    }

private:
    void OnZavoDetected();
    void OnRoseAtGuards();
    bool IsRoseBack = false;  // Rose has rejoined the hero past the guards and the level moved on
};

}  // namespace game
