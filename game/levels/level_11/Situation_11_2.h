#pragma once
// The machine hall. A pair of tongs on a rail grabs whatever moves: throwing the ball moves the
// hero, and the tongs lift him; standing stock-still leaves the wolf, which has noticed him, to be
// lifted instead, and the hero runs to the machine's diamond and smashes it. The grabbed wolf
// hangs there for the rest of the level.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace zq {
class Animator;
}

namespace game {

class Situation_11_2 : public Situation {
public:
    // Where a rescue puts the tongs back, under their parent.
    static constexpr zq::Vec3 kTongsHome{48, 6, 0};

    zq::Ref<Zavo> m_Zavo;
    zq::Ref<Tongs> m_Tongs;  // "Open", "Catch"; rides the rail with "Move"
    zq::Ref<Wolf_1> m_Wolf;
    zq::Ref<zq::SceneObject> m_CatchPoint;
    zq::Ref<zq::SceneObject> m_DiamondPos;
    zq::Ref<zq::RigidBody2D> m_Ball;
    zq::Ref<zq::Animator> m_Machine;  // "Break"
    zq::Ref<zq::SceneObject> m_StaticMachine;

    void InitSituation() override;
    void ResetSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    zq::Routine coExecutingOption2a();

    // The grab of `target`: the tongs ride over it, and 2 s later drop, close on it and lift it.
    zq::Vec3 RideOver(Character& target);
    void DropAndLift(Character& target, zq::Vec3 over);

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Zavo", &Situation_11_2::m_Zavo);
        b.Field("m_Tongs", &Situation_11_2::m_Tongs);
        b.Field("m_Wolf", &Situation_11_2::m_Wolf);
        b.Field("m_CatchPoint", &Situation_11_2::m_CatchPoint);
        b.Field("m_DiamondPos", &Situation_11_2::m_DiamondPos);
        b.Field("m_Ball", &Situation_11_2::m_Ball);
        b.Field("m_Machine", &Situation_11_2::m_Machine);
        b.Field("m_StaticMachine", &Situation_11_2::m_StaticMachine);
    }

private:
    zq::Ref<zq::SceneObject> m_HeroParent;  // where the hero belongs when the tongs let him go
};

}  // namespace game
