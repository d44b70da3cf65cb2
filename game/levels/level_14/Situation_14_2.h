#pragma once
// The boulder in the way. The dynamite the rabbit throws lands at his feet and blows up on him and
// Rose; punching, he cracks the boulder in a long series of blows until it falls to pieces.

#include "engine/core/Handle.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Rose.h"
#include "game/core/Situation.h"

namespace zq {
class Animator;
class ParticleEffect;
}  // namespace zq

namespace game {

class Situation_14_2 : public Situation {
public:
    // Rose walks on: no pass pose.
    Situation_14_2() { m_PassPose.clear(); }

    zq::Ref<Rose> m_Rose;
    zq::Ref<Rabbit> m_Rabbit;
    zq::Ref<zq::Animator> m_Stone;   // "Break1"; its breaking runs at the float "Speed"
    zq::Ref<zq::Animator> m_Stone2;  // "Vibrate"
    zq::Ref<zq::RigidBody2D> m_TNT;
    zq::Ref<zq::ParticleEffect> m_ExplodeEffect;
    zq::Ref<zq::SceneObject> m_PunchPos;

    void InitSituation() override;
    void ResetSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    zq::Routine coExecutingOption2a();
    zq::Routine coResetingSituation();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Rose", &Situation_14_2::m_Rose);
        b.Field("m_Rabbit", &Situation_14_2::m_Rabbit);
        b.Field("m_Stone", &Situation_14_2::m_Stone);
        b.Field("m_Stone2", &Situation_14_2::m_Stone2);
        b.Field("m_TNT", &Situation_14_2::m_TNT);
        b.Field("m_ExplodeEffect", &Situation_14_2::m_ExplodeEffect);
        b.Field("m_PunchPos", &Situation_14_2::m_PunchPos);
    }
};

}  // namespace game
