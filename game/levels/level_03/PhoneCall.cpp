#include "game/levels/level_03/PhoneCall.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "game/common/Yielders.h"
#include "game/core/Situation.h"

namespace game {

namespace {
constexpr float kSlideRate = 5;          // share of the gap closed per second of frame time
constexpr float kSlideArrived = 0.001f;  // the slide ends within this distance of its target x
}  // namespace

zq::Routine SlideRoomPicture(zq::Ref<zq::SpriteRenderer> picture, float targetX) {
    while (zq::SpriteRenderer* p = picture.Get()) {
        zq::Vec3 pos = p->Object().LocalPosition();
        if (std::abs(targetX - pos.x) <= kSlideArrived) break;
        const float f = std::clamp(zq::Time::FrameDuration() * kSlideRate, 0.0f, 1.0f);
        pos.x += (targetX - pos.x) * f;
        pos.y += (0 - pos.y) * f;
        p->Object().SetLocalPosition(pos);
        co_await Yielders::EndOfFrame();
    }
}

void ShowCallResult(Situation& situation, int opt, bool isCorrect) {
    situation.MarkResult(opt, isCorrect);
    if (!isCorrect) situation.StartRoutine(situation.coOnWaitingShowLose());
}

}  // namespace game
