#pragma once
// The guarded door. Pressing the alarm button in the open sets the warning light flashing and the
// guard turns on the hero with his gun; creeping up to the light switch puts the room in the dark,
// and the hero slips out through the door while the guard gropes his way to the switch.

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "game/characters/Mafia.h"
#include "game/core/Situation.h"

namespace zq {
class Animator;
}

namespace game {

class Situation_5_3 : public Situation {
public:
    zq::Ref<zq::Animator> m_Door;     // the door he leaves by: "Open"
    zq::Ref<zq::Animator> m_OutDoor;  // the same door seen from the street; not used by the script
    zq::Ref<Mafia> m_Ajar;            // the guard
    zq::Ref<zq::SceneObject> m_DoorPosition;
    zq::Ref<zq::SceneObject> m_MafiaButtonPosition;  // the light switch, where the guard goes
    zq::Ref<zq::SceneObject> m_OutDoorPosition;
    zq::Vec3 m_FirstDoorPosition{};  // where the door stands, taken when the situation is made

    void InitSituation() override;
    void StartGame() override;
    void ResetSituation() override;
    void OnCreate() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Door", &Situation_5_3::m_Door);
        b.Field("m_OutDoor", &Situation_5_3::m_OutDoor);
        b.Field("m_Ajar", &Situation_5_3::m_Ajar);
        b.Field("m_DoorPosition", &Situation_5_3::m_DoorPosition);
        b.Field("m_MafiaButtonPosition", &Situation_5_3::m_MafiaButtonPosition);
        b.Field("m_OutDoorPosition", &Situation_5_3::m_OutDoorPosition);
    }
};

}  // namespace game
