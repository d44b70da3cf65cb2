#pragma once
// Scrolls a level's background sideways while the hero walks: the picture stays, its texture
// slides. The offset is kept between runs, so a stop and a restart resume where it stood.

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {
class SpriteRenderer;
}

namespace game {

class BackgroundController : public zq::Behaviour {
public:
    zq::Ref<zq::SpriteRenderer> m_ImageBG;
    float m_Speed = 0;  // texture widths per second
    bool IsRunning = false;
    float num = 0;  // accumulated horizontal texture offset
    int m_Direct = 1;

    void Run(bool isActive, int direct = 1) {
        m_Direct = direct;
        IsRunning = isActive;
    }

    void OnFrame() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_ImageBG", &BackgroundController::m_ImageBG);
        b.Field("m_Speed", &BackgroundController::m_Speed);
        b.Field("m_Direct", &BackgroundController::m_Direct);
    }
};

}  // namespace game
