#pragma once
// One button of the level selection: locked, unlocked or current, with the level's number.

#include <functional>

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"
#include "game/ui/LevelState.h"

namespace zq {
class Button;
class Text;
}  // namespace zq

namespace game {

// Told the level number of the button that was tapped.
using LevelSelectCallback = std::function<void(int level)>;

class UILevelButton : public zq::Behaviour {
public:
    zq::Ref<zq::Button> m_ButtonSelect;       // its click is bound to OnSelect
    zq::Ref<zq::SceneObject> m_ImageLock;     // shown for LOCK
    zq::Ref<zq::SceneObject> m_ImageCurrent;  // shown for SELECT
    zq::Ref<zq::SceneObject> m_ImagePass;     // shown for PASS
    zq::Ref<zq::Text> m_TextLevel;
    LevelState m_LevelState = LevelState::LOCK;
    LevelSelectCallback m_SelectLevelCallback;
    int m_Level = 0;  // from 1

    void Setup(int level, LevelState levelState, LevelSelectCallback callback);
    void OnSelect();

    template <class B>
    static void Describe(B& b) {
        b.Field("m_ButtonSelect", &UILevelButton::m_ButtonSelect);
        b.Field("m_ImageLock", &UILevelButton::m_ImageLock);
        b.Field("m_ImageCurrent", &UILevelButton::m_ImageCurrent);
        b.Field("m_ImagePass", &UILevelButton::m_ImagePass);
        b.Field("m_TextLevel", &UILevelButton::m_TextLevel);
        b.Method("OnSelect", &UILevelButton::OnSelect);
    }
};

}  // namespace game
