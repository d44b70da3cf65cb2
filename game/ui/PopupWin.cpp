/*
 * Plays the win sound, shows the figure and triggers the opening animation; the next control then
 * starts a routine that swaps the level behind the black. m_IsLeaving stays set until the popup is
 * shown again, so one showing leads to one rebuild.
 */
#include "game/ui/PopupWin.h"

#include "engine/animation/Animator.h"
#include "engine/scene/SceneObject.h"
#include "game/ads/RewardAdsManager.h"
#include "game/common/SoundManager.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/ui/PanelIngame.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(PopupWin);

void PopupWin::OnShown() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayWinSoundFx();
    m_IsLeaving = false;
    ShowFigure();
    if (zq::Animator* animator = Object().Get<zq::Animator>(); animator && animator->HasParameter("Open"))
        animator->SetTrigger("Open");
}

void PopupWin::CheckShowRate() {
    IngameManager* ingame = IngameManager::Instance();
    if (!ingame || !ingame->IsGoodToRateGame()) return;
    if (PanelIngame* panel = Panel()) panel->ShowRate();
}

void PopupWin::OnNext() {
    if (m_IsLeaving || !IsShown()) return;
    m_IsLeaving = true;
    // The won level is still the built one here: the rebuild waits behind the black.
    IngameManager* ingame = IngameManager::Instance();
    const Level* level = ingame ? ingame->m_CurrentLevel.Get() : nullptr;
    // Worked out before the routine starts, since it concerns the level that ResetLevel replaces.
    // With no manager or no built level, nothing is forced.
    const bool forceInterstitial = level && !level->IsShowedLastInter;
    StartRoutine(coWaitingNext());
    if (forceInterstitial) RewardAdsManager::Instance()->ShowInterstitial({}, {}, true);
}

zq::Routine PopupWin::coWaitingNext() {
    if (PanelIngame* panel = Panel()) panel->ShowBlackPanel(true);
    co_await Yielders::Get(0.75f);
    if (IngameManager* ingame = IngameManager::Instance()) ingame->ResetLevel(false);
    if (PanelIngame* panel = Panel()) panel->ActiveTapToStart(true);
    co_await Yielders::Get(0.75f);
    // The popup is hidden before the black lifts, so the player sees the new level and its prompt,
    // not the win figure again.
    Hide();
    if (PanelIngame* panel = Panel()) panel->ShowBlackPanel(false);
}

}  // namespace game
