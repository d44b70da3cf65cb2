#pragma once
// The guard among the stone statues. Hiding behind a statue lets the guard turn and walk off
// along the statues, looking the other way, and the hero slips past behind him; creeping up on
// him with a stick ends with the guard turning on the hero with a gun.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Mafia.h"
#include "game/core/Situation.h"

namespace game {

class Situation_4_2 : public Situation {
public:
    zq::Ref<Mafia> m_Mafia;
    zq::Ref<zq::SceneObject> m_HidePos;
    zq::Ref<zq::SceneObject> m_StoneStatues;  // the guard walks to 3 units short of them
    zq::Ref<zq::SceneObject> m_BehindMafiaPos;

    void InitSituation() override;
    void StartGame() override;
    void DoOption1() override;
    void DoOption2() override;
    void ResetSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingDoOption1();
    zq::Routine coExecutingDoOption2();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Mafia", &Situation_4_2::m_Mafia);
        b.Field("m_HidePos", &Situation_4_2::m_HidePos);
        b.Field("m_StoneStatues", &Situation_4_2::m_StoneStatues);
        b.Field("m_BehindMafiaPos", &Situation_4_2::m_BehindMafiaPos);
    }

private:
    int m_HeroSortingOrder = 0;  // the hero's drawing order when the situation began
};

}  // namespace game
