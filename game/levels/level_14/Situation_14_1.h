#pragma once
// The tree by the ravine. The rabbit and Rose drop into the wood; pushed, the tree lifts a little
// and falls across the ravine; shaken, it drops an apple on the rabbit's head.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Rose.h"
#include "game/core/Situation.h"

namespace game {

class Situation_14_1 : public Situation {
public:
    zq::Ref<Rose> m_Rose;
    zq::Ref<Rabbit> m_Rabbit;
    zq::Ref<zq::SceneObject> m_Tree;  // turns about its foot

    void InitSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coInitting();
    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    void OnRabbitLanded();
    void OnRoseLanded();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Rose", &Situation_14_1::m_Rose);
        b.Field("m_Rabbit", &Situation_14_1::m_Rabbit);
        b.Field("m_Tree", &Situation_14_1::m_Tree);
    }
};

}  // namespace game
