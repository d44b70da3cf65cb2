#pragma once
// The late call: the clock runs while the two talk. Talking on drains the phone until it dies;
// saying goodbye leads Rose to propose a date, and the light goes out.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Props.h"
#include "game/characters/Rose.h"
#include "game/core/Situation.h"

namespace zq {
class SpriteRenderer;
}

namespace game {

class Situation_3_2 : public Situation {
public:
    zq::Ref<zq::SpriteRenderer> m_ImageOtherRoom;
    zq::Ref<Rose> m_Rose;
    zq::SpriteName m_DateImage;  // in Rose's talk bubble
    zq::Ref<Clock> m_Clock;
    zq::Ref<zq::SceneObject> m_ClockObject;
    zq::Ref<zq::SceneObject> m_RoomLight;
    zq::Ref<zq::SceneObject> m_LowBatteryTalk;  // in the hero's talk bubble

    void StartGame() override;
    void DoOption2() override;
    void ShowResult(int opt, bool isCorrect) override;
    void ResetSituation() override;
    void SetUpAsPassed() override;

    zq::Routine coExecutingOption1() override;  // he talks on
    zq::Routine coContinueTalkingAndBye();
    zq::Routine coResetingSituation();

    template <class B>
    static void Describe(B& b) {
        Situation::Describe(b);
        b.Field("m_ImageOtherRoom", &Situation_3_2::m_ImageOtherRoom);
        b.Field("m_Rose", &Situation_3_2::m_Rose);
        b.Field("m_DateImage", &Situation_3_2::m_DateImage);
        b.Field("m_Clock", &Situation_3_2::m_Clock);
        b.Field("m_ClockObject", &Situation_3_2::m_ClockObject);
        b.Field("m_RoomLight", &Situation_3_2::m_RoomLight);
        b.Field("m_LowBatteryTalk", &Situation_3_2::m_LowBatteryTalk);
    }
};

}  // namespace game
