#pragma once
// The two doors. The first opens on a bathroom, where the man inside is startled by the hero; the
// hero hides behind the second while two mafia men meet before it, a diamond changes hands and
// they walk off, and he steps out again unseen.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Mafia.h"
#include "game/core/Situation.h"

namespace zq {
class Animator;
}

namespace game {

class Situation_4_1 : public Situation {
public:
    zq::Ref<zq::SceneObject> m_DoorPos1;
    zq::Ref<zq::SceneObject> m_DoorPos2;
    zq::Ref<zq::Animator> m_Door1;        // "Open"
    zq::Ref<zq::Animator> m_Door2;        // "Open", "Close"
    zq::Ref<zq::Animator> m_BathRoomMan;  // "Suprise"
    zq::Ref<zq::SceneObject> m_BathRoomCameraPos;
    zq::Ref<zq::SceneObject> m_BathRoomStartPos;
    zq::Ref<Mafia> m_Mafia1;  // takes the diamond and leaves with it
    zq::Ref<Mafia> m_Mafia2;

    void InitSituation() override;
    void StartGame() override;
    void DoOption1() override;
    void DoOption2() override;
    void SetUpAsPassed() override;

    zq::Routine coOnShowingOption();
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;
    zq::Routine coMafiaMoveDone();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_DoorPos1", &Situation_4_1::m_DoorPos1);
        b.Field("m_DoorPos2", &Situation_4_1::m_DoorPos2);
        b.Field("m_Door1", &Situation_4_1::m_Door1);
        b.Field("m_Door2", &Situation_4_1::m_Door2);
        b.Field("m_BathRoomMan", &Situation_4_1::m_BathRoomMan);
        b.Field("m_BathRoomCameraPos", &Situation_4_1::m_BathRoomCameraPos);
        b.Field("m_BathRoomStartPos", &Situation_4_1::m_BathRoomStartPos);
        b.Field("m_Mafia1", &Situation_4_1::m_Mafia1);
        b.Field("m_Mafia2", &Situation_4_1::m_Mafia2);
    }
};

}  // namespace game
