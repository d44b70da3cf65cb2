#pragma once
// What the win and lose popups share: a figure of the level's hero, the hero in his stored skins
// or Rose, chosen by m_CharacterType each time the popup is shown.
//
// A figure's skeleton loads its skins when it is first shown, which on a popup's first opening
// happens after the popup itself has been told; dressing then waits for the end of the frame.

#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Handle.h"
#include "game/characters/CharacterType.h"
#include "game/ui/Popup.h"

namespace game {

// Head skin with the body, trousers and shoes skins added, as an actor wears them, and the slots
// back to their set-up pose so that the new parts show at once.
void DressFigure(zq::Skeleton& figure, const std::vector<std::string>& skins);

class PopupFigure : public Popup {
public:
    CharacterType m_CharacterType = CharacterType::ZAVO;
    zq::Ref<zq::Skeleton> m_ZavoSkeleton;
    zq::Ref<zq::Skeleton> m_RoseSkeleton;

    // Dresses the hero's figure in four skin names (head, body, trousers, shoes).
    void SetSkin(const std::vector<std::string>& skins);

    void OnLateFrame() override;

    template <class B>
    static void Describe(B& b) {
        Popup::Describe(b);
        b.Field("m_CharacterType", &PopupFigure::m_CharacterType);
        b.Field("m_ZavoSkeleton", &PopupFigure::m_ZavoSkeleton);
        b.Field("m_RoseSkeleton", &PopupFigure::m_RoseSkeleton);
    }

protected:
    // ROSE: Rose shown, the hero hidden. ZAVO: the hero shown in IngameManager's skins, Rose
    // hidden. Any other type leaves both as they were.
    void ShowFigure();

private:
    bool m_DressPending = false;
};

}  // namespace game
