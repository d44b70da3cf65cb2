/*
 * Show and Hide just switch the object's active flag; tracing and the OnShown and OnHidden steps
 * hang on the enable and disable hooks, so they also run when something else switches the object.
 */
#include "game/ui/Popup.h"

#include "engine/log/Trace.h"
#include "engine/scene/SceneObject.h"
#include "game/core/IngameManager.h"
#include "game/ui/PanelIngame.h"

namespace game {

PanelIngame* Popup::Panel() {
    IngameManager* ingame = IngameManager::Instance();
    return ingame ? ingame->m_PanelIngame.Get() : nullptr;
}

void Popup::Show() { Object().SetActive(true); }

void Popup::Hide() { Object().SetActive(false); }

bool Popup::IsShown() const { return IsAlive() && Object().ActiveInHierarchy(); }

void Popup::OnEnable() {
    if (!m_TracedShown) {
        m_TracedShown = true;
        zq::Trace::Emit("popup", {{"name", PopupName()}, {"shown", true}});
    }
    OnShown();
}

void Popup::OnDisable() {
    // Returning before OnHidden keeps its steps from running on an object being torn down.
    if (Object().IsDestroyed()) return;
    OnHidden();
    if (m_TracedShown) {
        m_TracedShown = false;
        zq::Trace::Emit("popup", {{"name", PopupName()}, {"shown", false}});
    }
}

}  // namespace game
