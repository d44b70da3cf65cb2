#pragma once
// Rose in the dark of the sunken ship. Lighting the lantern lets them see each other and she
// falls for him; trying to kiss her in the dark earns him a slap.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Rose.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace game {

class Situation_9_3 : public Situation {
public:
    zq::Ref<Zavo2> m_Zavo;
    zq::Ref<Rose> m_Rose;
    zq::Ref<zq::SceneObject> m_Light;

    void InitSituation() override;
    void ResetSituation() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Zavo", &Situation_9_3::m_Zavo);
        b.Field("m_Rose", &Situation_9_3::m_Rose);
        b.Field("m_Light", &Situation_9_3::m_Light);
    }

private:
    void BothTrigger(const char* trigger);
};

}  // namespace game
