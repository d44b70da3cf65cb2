#pragma once
// The launch field. A rat thrown at the wolf's feet runs past it and the wolf flees; the hero
// walks to the ship, climbs in, and the ship flies off. A smoke grenade only wraps the wolf in
// smoke for a moment, and when the hero runs up it is still there.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Props.h"
#include "game/characters/Zavo.h"
#include "game/core/Situation.h"

namespace game {

class Situation_11_3 : public Situation {
public:
    zq::Ref<Zavo> m_Zavo;
    zq::Ref<Wolf_1> m_Wolf;  // not the wolf of the hall, which hangs from the tongs
    zq::Ref<Rat> m_Rat;
    zq::Ref<Grenade> m_Grenade;
    zq::Ref<Character> m_SpaceShip;
    zq::Ref<zq::SceneObject> m_ShipPos;

    void InitSituation() override;
    void ResetSituation() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption1a();
    zq::Routine coExecutingOption1b();
    zq::Routine coExecutingOption2() override;

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Zavo", &Situation_11_3::m_Zavo);
        b.Field("m_Wolf", &Situation_11_3::m_Wolf);
        b.Field("m_Rat", &Situation_11_3::m_Rat);
        b.Field("m_Grenade", &Situation_11_3::m_Grenade);
        b.Field("m_SpaceShip", &Situation_11_3::m_SpaceShip);
        b.Field("m_ShipPos", &Situation_11_3::m_ShipPos);
    }

private:
    float m_GrenadeRestSpin = 0;  // the grenade's spin before it was ever thrown
};

}  // namespace game
