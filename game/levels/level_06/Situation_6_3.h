#pragma once
// The last man and the hero face each other, both out of breath. Drawing a stick makes the man
// draw his gun; a boomerang thrown past him comes back once he has sat down and knocks him over,
// and the hero walks on.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Mafia.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace zq {
class RigidBody2D;
}

namespace game {

class Situation_6_3 : public Situation {
public:
    zq::Ref<Zavo> m_Zavo;
    zq::Ref<Mafia> m_Mafia1;
    zq::Ref<zq::RigidBody2D> m_Boomerang;
    zq::Ref<zq::SceneObject> m_RevivePos;  // not used: a rescue stands both at their marks

    void StartGame() override;
    void ResetSituation() override;

    zq::Routine coStartGame();
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;

    // Where the man stops, out of breath, in front of the hero.
    zq::Vec3 MafiaPosition() const { return StartPosition() + zq::Vec3{-5.5f, 0, 0}; }

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Zavo", &Situation_6_3::m_Zavo);
        b.Field("m_Mafia1", &Situation_6_3::m_Mafia1);
        b.Field("m_Boomerang", &Situation_6_3::m_Boomerang);
        b.Field("m_RevivePos", &Situation_6_3::m_RevivePos);
    }
};

}  // namespace game
