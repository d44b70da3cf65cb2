#pragma once
// The locked door. Freezing the lock shatters it, the door swings open and Rose steps through to
// the passage beyond; kicking the door only hurts her foot.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Rose.h"
#include "game/core/Situation.h"

namespace zq {
class Animator;
class RigidBody2D;
}  // namespace zq

namespace game {

class Situation_12_1 : public Situation {
public:
    zq::Ref<Rose> m_Rose;
    zq::Ref<zq::SceneObject> m_DoorPos;
    zq::Ref<zq::SceneObject> m_OutDoorPos;
    zq::Ref<zq::SceneObject> m_Lock;
    zq::Ref<zq::SceneObject> m_LockIce;
    zq::Ref<zq::Animator> m_Door;                        // "Open"
    std::vector<zq::Ref<zq::RigidBody2D>> m_LockPieces;  // hidden until the lock shatters

    void InitSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;

    // Every fragment flies up and out, each further to the right than the one before it.
    void ShatterLock();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Rose", &Situation_12_1::m_Rose);
        b.Field("m_DoorPos", &Situation_12_1::m_DoorPos);
        b.Field("m_OutDoorPos", &Situation_12_1::m_OutDoorPos);
        b.Field("m_Lock", &Situation_12_1::m_Lock);
        b.Field("m_LockIce", &Situation_12_1::m_LockIce);
        b.Field("m_Door", &Situation_12_1::m_Door);
        b.Field("m_LockPieces", &Situation_12_1::m_LockPieces);
    }
};

}  // namespace game
