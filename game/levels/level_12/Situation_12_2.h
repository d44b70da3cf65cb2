#pragma once
// A gangster asleep in the passage. Marching up to him wakes him and he pulls his gun; sneaking
// past, Rose stops twice while he stirs and drops off again, then slips away.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Mafia.h"
#include "game/characters/Rose.h"
#include "game/core/Situation.h"

namespace game {

class Situation_12_2 : public Situation {
public:
    zq::Ref<Rose> m_Rose;
    zq::Ref<Mafia> m_Mafia;

    void InitSituation() override;
    void ResetSituation() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    zq::Routine coResetingSituation();

    // One tiptoe three units on, then a look at him while he half wakes and sleeps again.
    zq::Routine coSneakingStep();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Rose", &Situation_12_2::m_Rose);
        b.Field("m_Mafia", &Situation_12_2::m_Mafia);
    }
};

}  // namespace game
