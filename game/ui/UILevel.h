#pragma once
// The level progress indicator of the in-game panel: the current level's number, the one after
// it, and one dot per situation that fills as the situations are passed.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {
class Image;
class Text;
}  // namespace zq

namespace game {

// One dot: its own object is the empty frame, m_ImageDot the fill shown over it.
class UILevelDot : public zq::Behaviour {
public:
    zq::Ref<zq::Image> m_ImageDot;

    void Active(bool isActive);

    template <class B>
    static void Describe(B& b) {
        b.Field("m_ImageDot", &UILevelDot::m_ImageDot);
    }
};

class UILevel : public zq::Behaviour {
public:
    zq::Ref<zq::Text> m_TextCurrentLevel;
    zq::Ref<zq::Text> m_TextNextLevel;
    std::vector<zq::Ref<UILevelDot>> m_UILevelDots;  // in situation order; the layout has at least three

    // Labels `level` and `level` + 1; the first `totalSituation` dots shown empty, the rest hidden.
    void InitLevel(int level, int totalSituation);
    // The first `totalCompletedSit` dots filled, the others empty.
    void UpdateSituation(int totalCompletedSit);

    template <class B>
    static void Describe(B& b) {
        b.Field("m_TextCurrentLevel", &UILevel::m_TextCurrentLevel);
        b.Field("m_TextNextLevel", &UILevel::m_TextNextLevel);
        b.Field("m_UILevelDots", &UILevel::m_UILevelDots);
    }
};

}  // namespace game
