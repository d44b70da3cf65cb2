#pragma once
// Whom to call: the grandmother (she answers and the call goes badly) or Rose (she takes it).
// The chosen person's room slides in beside the hero's while the phone rings.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Actors.h"
#include "game/characters/Rose.h"
#include "game/core/Situation.h"

namespace zq {
class SpriteRenderer;
}

namespace game {

class Situation_3_1 : public Situation {
public:
    zq::Ref<zq::SpriteRenderer> m_ImageOtherRoom;
    zq::SpriteName m_PhoneNumberPapper;  // in the hero's thought bubble while he chooses
    zq::SpriteName m_GrannyRoomTexture;
    zq::SpriteName m_RoseRoomTexture;
    zq::Ref<zq::SceneObject> m_GrannyRoom;
    zq::Ref<zq::SceneObject> m_RoseRoom;
    zq::Ref<Granny> m_Granny;
    zq::Ref<Rose> m_Rose;

    void StartGame() override;
    void DoOption1() override;
    void DoOption2() override;
    void ShowResult(int opt, bool isCorrect) override;
    void SetUpAsPassed() override;

    zq::Routine coCallingGranny();
    zq::Routine coCallingRose();
    zq::Routine coRoseTakingCall();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_ImageOtherRoom", &Situation_3_1::m_ImageOtherRoom);
        b.Field("m_PhoneNumberPapper", &Situation_3_1::m_PhoneNumberPapper);
        b.Field("m_GrannyRoomTexture", &Situation_3_1::m_GrannyRoomTexture);
        b.Field("m_RoseRoomTexture", &Situation_3_1::m_RoseRoomTexture);
        b.Field("m_GrannyRoom", &Situation_3_1::m_GrannyRoom);
        b.Field("m_RoseRoom", &Situation_3_1::m_RoseRoom);
        b.Field("m_Granny", &Situation_3_1::m_Granny);
        b.Field("m_Rose", &Situation_3_1::m_Rose);
    }
};

}  // namespace game
