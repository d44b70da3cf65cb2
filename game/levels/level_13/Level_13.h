#pragma once
// Level 13, the chase: Rose on a motorbike with the rabbit in its sidecar, the gang behind them on
// their own sidecar bike and then in a car. The game stands still while each choice is shown, and
// the level moves from one situation to the next with short waits instead of walks, the bikes
// riding on all the while.

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

#include <vector>
#include "game/characters/Mafia.h"
#include "game/characters/SideCar.h"
#include "game/core/Level.h"

namespace game {

class Level_13 : public Level {
public:
    zq::Ref<Mafia> m_Mafia1;
    zq::Ref<Mafia> m_Mafia2;
    zq::Ref<Mafia> m_Mafia3;

    void InitGame() override;
    void StartGame() override;
    void MoveToCurrentSituation() override;

    // Set up part-way (--situation), the bikes that were riding when the passed situations ended
    // ride on from the move on into the current one, not from the build: a bike of this list, or
    // taken off it (its driver fell).
    void RideOnAtStart(SideCar& bike, bool riding);
    std::vector<zq::Ref<SideCar>> m_RidingOnAtStart;

    // What a rider hit by a thrown thing does: he leaves the bike's seat and drops onto the road,
    // where the bikes leave him behind.
    static zq::Callback FallOffBike(Mafia& rider, SideCar& bike);

    template <class B>
    static void Describe(B& b) {
        Level::Describe(b);
        b.Field("m_Mafia1", &Level_13::m_Mafia1);
        b.Field("m_Mafia2", &Level_13::m_Mafia2);
        b.Field("m_Mafia3", &Level_13::m_Mafia3);
    }
};

}  // namespace game
