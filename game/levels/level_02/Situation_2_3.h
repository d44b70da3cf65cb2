#pragma once
// On the pier with Rose. A kiss earns the hero a slap; saying goodbye and walking off makes her
// run after him and give him her phone number, and the level is won.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Rose.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace game {

class Situation_2_3 : public Situation {
public:
    zq::Ref<Rose> m_Rose;
    zq::Ref<Zavo> m_Zavo;  // the hero as a Zavo

    void InitSituation() override;
    void DoOption1() override;
    void DoOption2() override;
    void ResetSituation() override;

    zq::Routine coStartingGame() override;
    zq::Routine coWaitingSlap();
    zq::Routine coWaitingBye();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Rose", &Situation_2_3::m_Rose);
        b.Field("m_Zavo", &Situation_2_3::m_Zavo);
    }
};

}  // namespace game
