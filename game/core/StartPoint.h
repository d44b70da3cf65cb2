#pragma once
// Marks a position in a level template with a picture that only the template's editor sees.

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {
class SpriteRenderer;
}

namespace game {

class StartPoint : public zq::Behaviour {
public:
    zq::Ref<zq::SpriteRenderer> m_Sprite;

    void OnCreate() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_Sprite", &StartPoint::m_Sprite);
    }
};

}  // namespace game
