#pragma once
// The ticket collector at the gate, two policemen standing by: handing over the ticket is right;
// punching the collector is wrong, and the police take the hero away.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/core/Situation.h"

namespace game {

class Situation_1_3 : public Situation {
public:
    zq::Ref<TicketCollector> m_TicketCollector;
    zq::Ref<Police> m_Police1;  // hidden until the options appear
    zq::Ref<Police> m_Police2;

    void InitSituation() override;
    void StartGame() override;
    void DoOption1() override;
    void DoOption2() override;
    void ResetSituation() override;

    zq::Routine coWaitingPunch();
    void OnPunchDone();
    zq::Routine coWaitingLose();
    zq::Routine coOnWaitingGetTicket();
    void OnTicketCollectorGetTicket();
    zq::Routine coOnWaitingWin();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_TicketCollector", &Situation_1_3::m_TicketCollector);
        b.Field("m_Police1", &Situation_1_3::m_Police1);
        b.Field("m_Police2", &Situation_1_3::m_Police2);
    }
};

}  // namespace game
