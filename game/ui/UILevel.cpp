/*
 * Drives two level labels and a row of progress dots. InitLevel chooses which dots the level uses
 * and empties them, and UpdateSituation then fills them in index order, so InitLevel belongs
 * first. An empty reference is skipped without disturbing the rest.
 */
#include "game/ui/UILevel.h"

#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(UILevelDot);
ZQ_REGISTER_BEHAVIOUR(UILevel);

void UILevelDot::Active(bool isActive) {
    if (zq::Image* dot = m_ImageDot.Get()) dot->Object().SetActive(isActive);
}

void UILevel::InitLevel(int level, int totalSituation) {
    if (zq::Text* current = m_TextCurrentLevel.Get()) current->SetText(std::to_string(level));
    if (zq::Text* next = m_TextNextLevel.Get()) next->SetText(std::to_string(level + 1));
    for (size_t i = 0; i < m_UILevelDots.size(); ++i) {
        UILevelDot* dot = m_UILevelDots[i].Get();
        if (!dot) continue;
        // With 2 situations and 3 dots, indices 0 and 1 are shown and index 2 is hidden.
        const bool used = static_cast<int>(i) < totalSituation;
        dot->Object().SetActive(used);
        if (used) dot->Active(false);
    }
}

void UILevel::UpdateSituation(int totalCompletedSit) {
    for (size_t i = 0; i < m_UILevelDots.size(); ++i)
        if (UILevelDot* dot = m_UILevelDots[i].Get()) dot->Active(static_cast<int>(i) < totalCompletedSit);
}

}  // namespace game
