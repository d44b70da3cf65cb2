/*
 * Shows one of two figures and dresses the hero's. ShowFigure switches the figures and, for ZAVO,
 * marks dressing as pending and tries it at once through OnLateFrame. While the skeleton has not
 * loaded, the mark stays and each later frame end tries again; then SetSkin passes the
 * controller's skins to DressFigure.
 */
#include "game/ui/PopupFigure.h"

#include "engine/animation/Skeleton.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/core/IngameManager.h"

namespace game {

void DressFigure(zq::Skeleton& figure, const std::vector<std::string>& skins) {
    if (skins.size() < 4) {
        zq::Log::Error("figure " + figure.Object().Path() + ": four skin names expected, got " +
                       std::to_string(skins.size()));
        return;
    }
    // The first skin is the base the others are merged into, so a missing one ends the dressing,
    // while a missing part below is logged and left out.
    std::optional<zq::Skin> skin = figure.Data().FindSkin(skins[0]);
    if (!skin) {
        zq::Log::Error("figure " + figure.Object().Path() + ": no skin \"" + skins[0] + "\"");
        return;
    }
    for (size_t i = 1; i < 4; ++i) {
        if (auto part = figure.Data().FindSkin(skins[i])) skin->AddSkin(*part);
        else zq::Log::Error("figure " + figure.Object().Path() + ": no skin \"" + skins[i] + "\"");
    }
    figure.SetSkin(*skin);
    figure.SetSlotsToSetupPose();
}

void PopupFigure::SetSkin(const std::vector<std::string>& skins) {
    if (zq::Skeleton* zavo = m_ZavoSkeleton.Get()) DressFigure(*zavo, skins);
}

void PopupFigure::ShowFigure() {
    auto setShown = [](const zq::Ref<zq::Skeleton>& figure, bool shown) {
        if (zq::Skeleton* f = figure.Get()) f->Object().SetActive(shown);
    };
    // Drops a wait left from an earlier showing, so a hidden hero is not dressed later.
    m_DressPending = false;
    if (m_CharacterType == CharacterType::ROSE) {
        setShown(m_ZavoSkeleton, false);
        setShown(m_RoseSkeleton, true);
    } else if (m_CharacterType == CharacterType::ZAVO) {
        setShown(m_ZavoSkeleton, true);
        setShown(m_RoseSkeleton, false);
        m_DressPending = true;
        OnLateFrame();
    }
}

void PopupFigure::OnLateFrame() {
    if (!m_DressPending) return;
    zq::Skeleton* zavo = m_ZavoSkeleton.Get();
    if (!zavo) {
        m_DressPending = false;
        return;
    }
    // A figure with no skin data path has nothing to wait for and goes on.
    if (zavo->Data().Slots().empty() && !zavo->SkinDataPath().empty()) return;  // not loaded yet
    m_DressPending = false;
    const IngameManager* ingame = IngameManager::Instance();
    SetSkin(ingame ? ingame->m_Skins : std::vector<std::string>{});
}

}  // namespace game
