#pragma once
// Another gangster dozes in Rose's way. The small rabbit she throws runs up to him, gets angry and
// turns into the big rabbit, who chases him off; the parrot she throws just flies away, and the
// gangster, woken, comes for her.

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Mafia.h"
#include "game/characters/Rose.h"
#include "game/core/Situation.h"

namespace game {

class Situation_12_3 : public Situation {
public:
    zq::Ref<Mafia> m_Mafia;
    zq::Ref<Rose> m_Rose;
    zq::Ref<Rabbit> m_Rabbit;  // hidden until the small one changes
    zq::Ref<SmallRabbit> m_SmallRabbit;
    zq::Ref<zq::SceneObject> m_BigRabbitPos;
    zq::Ref<Parrot> m_Parrot;
    zq::Vec3 m_MafiaPos{};  // where he stood when the level was built: a rescue puts him back there

    void OnCreate() override;
    void InitSituation() override;
    void ResetSituation() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    zq::Routine coResetingSituation();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Mafia", &Situation_12_3::m_Mafia);
        b.Field("m_Rose", &Situation_12_3::m_Rose);
        b.Field("m_Rabbit", &Situation_12_3::m_Rabbit);
        b.Field("m_SmallRabbit", &Situation_12_3::m_SmallRabbit);
        b.Field("m_BigRabbitPos", &Situation_12_3::m_BigRabbitPos);
        b.Field("m_Parrot", &Situation_12_3::m_Parrot);
    }
};

}  // namespace game
