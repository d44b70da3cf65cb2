#pragma once
// The girl who lost her dog: giving it back is right and earns the hero a ticket; walking on with
// it is wrong, and the dog runs back to her, the two of them turning their backs on him.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/core/Situation.h"

namespace game {

class Situation_1_2 : public Situation {
public:
    zq::Ref<Dog> m_Dog;
    zq::Ref<Girl> m_Girl;

    void StartGame() override;
    void DoOption1() override;
    void DoOption2() override;
    void ResetSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStarting();
    zq::Routine coWaitingGiveTicket();
    zq::Routine coWaitingGetTicket();
    zq::Routine coMoveToNextSituation();
    void OnFallBack();
    zq::Routine coExecutingOption2() override;
    zq::Routine coExecutingOption2_1();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Dog", &Situation_1_2::m_Dog);
        b.Field("m_Girl", &Situation_1_2::m_Girl);
    }
};

}  // namespace game
