/*
 * Paints a level button for its state and passes taps on with the stored level number. Until Setup
 * has stored a callback, OnSelect does nothing.
 */
#include "game/ui/UILevelButton.h"

#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(UILevelButton);

void UILevelButton::Setup(int level, LevelState levelState, LevelSelectCallback callback) {
    m_LevelState = levelState;
    m_Level = level;
    m_SelectLevelCallback = std::move(callback);

    auto setShown = [](const zq::Ref<zq::SceneObject>& object, bool shown) {
        if (zq::SceneObject* o = object.Get()) o->SetActive(shown);
    };
    // Every picture is set on each call, so a second Setup leaves nothing over from the earlier
    // state.
    setShown(m_ImageLock, levelState == LevelState::LOCK);
    setShown(m_ImagePass, levelState == LevelState::PASS);
    setShown(m_ImageCurrent, levelState == LevelState::SELECT);
    // OnSelect doesn't look at the state itself; the lock rests on this flag.
    if (zq::Button* button = m_ButtonSelect.Get()) button->SetInteractable(levelState != LevelState::LOCK);
    if (zq::Text* label = m_TextLevel.Get())
        label->SetText(levelState == LevelState::LOCK ? std::string() : std::to_string(level));
}

void UILevelButton::OnSelect() {
    if (m_SelectLevelCallback) m_SelectLevelCallback(m_Level);
}

}  // namespace game
