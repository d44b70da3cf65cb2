#pragma once
// The night-call level: the hero wakes in his room and phones someone, talks late into the night
// while a clock runs, and later answers the mafia's shadow at his door. He never walks between
// the situations: each one opens where the previous one left him, after a pause of its own.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Props.h"
#include "game/core/Level.h"

namespace game {

class Level_3 : public Level {
public:
    zq::Ref<zq::SceneObject> m_ClockObject;  // hidden until the late call
    zq::Ref<Clock> m_Clock;

    void InitGame() override;
    void StartGame() override;
    void MoveToCurrentSituation() override;

    zq::Routine coWaitingInitGame();
    zq::Routine coWaitingStartGame();
    zq::Routine coWaitingStartSit2();

    template <class B>
    static void Describe(B& b) {
        Level::Describe(b);
        b.Field("m_ClockObject", &Level_3::m_ClockObject);
        b.Field("m_Clock", &Level_3::m_Clock);
    }
};

}  // namespace game
