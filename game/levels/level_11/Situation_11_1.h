#pragma once
// The room with two buttons. Pressing the one where he stands opens the hatch under his feet and
// he drops through the floor; walking over to the red one by the door opens the door, and he goes
// through into the machine hall.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/core/Situation.h"

namespace zq {
class Animator;
}

namespace game {

class Situation_11_1 : public Situation {
public:
    zq::Ref<zq::Animator> m_Door;       // "Open"
    zq::Ref<zq::Animator> m_FloorDoor;  // the hatch under his start; "Open"
    zq::Ref<zq::SceneObject> m_DoorPos;
    zq::Ref<zq::SceneObject> m_RedButtonPos;
    zq::Ref<zq::SceneObject> m_NextRoomPos;

    void InitSituation() override;
    void SetUpAsPassed() override;
    void DoOption2() override;
    void OnDestroy() override;

    zq::Routine coStartingGame() override;
    zq::Routine coExecutingOption1() override;
    zq::Routine coExecutingOption2() override;

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_Door", &Situation_11_1::m_Door);
        b.Field("m_FloorDoor", &Situation_11_1::m_FloorDoor);
        b.Field("m_DoorPos", &Situation_11_1::m_DoorPos);
        b.Field("m_RedButtonPos", &Situation_11_1::m_RedButtonPos);
        b.Field("m_NextRoomPos", &Situation_11_1::m_NextRoomPos);
    }

private:
    // How far above his landing the camera may stop: he stands clear of the option panel, and the
    // open hatch, 10 over him, stays at the top of the picture.
    static constexpr float kCellarView = 0.6f;
    void LetCameraDownTheHatch(float lowest);
    bool m_CameraFloorMoved = false;
    float m_CameraFloor = 0;  // the band's floor before he fell
};

}  // namespace game
