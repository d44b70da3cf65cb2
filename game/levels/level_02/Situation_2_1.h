#pragma once
// The door left ajar. Going in walks the hero into the gang's room, where the light goes out and
// three gangsters stand up; going straight on takes him past the door and safely to the deck.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Mafia.h"
#include "game/core/Situation.h"

namespace zq {
class Animator;
}

namespace game {

class Situation_2_1 : public Situation {
public:
    zq::Ref<Mafia> m_Mafia1;
    zq::Ref<Mafia> m_Mafia2;
    zq::Ref<Mafia> m_Mafia3;
    zq::Ref<zq::Animator> m_Door;  // "AjarStart", "AjarOpen", "AjarCheck"
    zq::Ref<zq::SceneObject> m_MafiaRoomPointLight;
    zq::Ref<zq::SceneObject> m_MafiaRoomDoor;
    zq::Ref<zq::SceneObject> m_MafiaRoomStartPos;
    zq::Ref<zq::SceneObject> m_MafiaRoomCameraPos;
    zq::Ref<zq::SceneObject> m_GoStraightPos;
    zq::Ref<zq::SceneObject> m_DeckStartPos;

    void InitSituation() override;
    void StartGame() override;
    void DoOption1() override;
    void DoOption2() override;

    zq::Routine coOnInit();
    void OnMovingInDoor();
    zq::Routine coWaitingMovingInMafiaRoom();
    void MafiaNotice();
    zq::Routine coWaitingMafiaNotice();
    void GoToDeck();
    zq::Routine coWaitingMovingToDeck();
    zq::Routine coMoveToNextSituation();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Mafia1", &Situation_2_1::m_Mafia1);
        b.Field("m_Mafia2", &Situation_2_1::m_Mafia2);
        b.Field("m_Mafia3", &Situation_2_1::m_Mafia3);
        b.Field("m_Door", &Situation_2_1::m_Door);
        b.Field("m_MafiaRoomPointLight", &Situation_2_1::m_MafiaRoomPointLight);
        b.Field("m_MafiaRoomDoor", &Situation_2_1::m_MafiaRoomDoor);
        b.Field("m_MafiaRoomStartPos", &Situation_2_1::m_MafiaRoomStartPos);
        b.Field("m_MafiaRoomCameraPos", &Situation_2_1::m_MafiaRoomCameraPos);
        b.Field("m_GoStraightPos", &Situation_2_1::m_GoStraightPos);
        b.Field("m_DeckStartPos", &Situation_2_1::m_DeckStartPos);
    }
};

}  // namespace game
