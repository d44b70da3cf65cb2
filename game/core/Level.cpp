/*
 * Runs a level as a list of situations, with one index, m_CurrentSitID, as the shared state.
 * InitGame gives the situations their number, hero and level, so it comes before the start. The
 * walk opens the current situation on arrival; a pass raises the index, and the move on then sets
 * up and walks to the next one, or wins once the index has reached the count.
 */
#include "game/core/Level.h"

#include <algorithm>

#include "engine/core/Callback.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/ads/RewardAdsManager.h"
#include "game/characters/Character.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"
#include "game/ui/PanelIngame.h"
#include "game/ui/UILevel.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level);

void Level::InitGame() {
    if (Character* hero = m_MainCharacter.Get()) hero->Init();
    for (size_t i = 0; i < m_Situations.size(); ++i) {
        Situation* s = m_Situations[i].Get();
        if (!s) continue;
        s->m_SituationID = static_cast<int>(i) + 1;
        s->m_MainCharacter = m_MainCharacter;
        s->m_Level = this;
    }
}

void Level::StartGame() {
    Situation* s = GetCurrentSituation();
    if (!s) return;
    s->InitSituation();
    MoveHeroToCurrentSituation(3, "Walk");
}

void Level::MoveHeroToCurrentSituation(float speed, const std::string& walkAnimationName) {
    Situation* s = GetCurrentSituation();
    Character* hero = m_MainCharacter.Get();
    if (!s || !hero) return;
    // OpenSelectSituation is virtual, so a level's own override is what runs on arrival.
    hero->StartMoveToTarget(s->StartPosition(), speed, walkAnimationName,
                            zq::Callback::Member(this, &Level::OpenSelectSituation));
}

IngameManager& Level::Ingame() { return *IngameManager::Instance(); }

void Level::InitGameWithFirstSituation(float cameraOffsetX) {
    // The qualified call skips overrides, so an overriding InitGame can call this method without
    // recursing.
    Level::InitGame();
    Ingame().SetCameraOffsetX(cameraOffsetX);
    if (Situation* first = GetCurrentSituation()) first->InitSituation();
}

void Level::OpenCurrentSituationInPlace() {
    if (Situation* s = GetCurrentSituation()) s->InitSituation();
    OpenSelectSituation();
}

zq::Routine Level::coOpenSelectSituationAfter(float seconds) {
    co_await Yielders::Get(seconds);
    OpenSelectSituation();
}

void Level::ExecuteMoveSituation() {
    // The pass has already raised the index: after the last of 4 situations it is 4, and the level
    // is won. The test for 0 keeps a level with no situations from winning before a pass.
    if (m_CurrentSitID > 0 && m_CurrentSitID == SituationCount()) {
        Win();
        return;
    }
    if (m_CurrentSitID <= 0) return;
    if (Situation* next = GetCurrentSituation()) {
        next->InitSituation();
        MoveToCurrentSituation();
    }
}

void Level::SetUpPassedSituations(int situation) {
    // Situation 3 of 5 gives 2: indexes 0 and 1 are set up and play starts at index 2. A number of
    // 1 or less sets up none, and 9 is cut to 5, which leaves no current situation.
    const int passed = std::clamp(situation - 1, 0, SituationCount());
    for (int i = 0; i < passed; ++i) {
        m_CurrentSitID = i;
        if (Situation* s = GetCurrentSituation()) {
            s->InitSituation();
            s->SetUpAsPassed();
        }
    }
    m_CurrentSitID = passed;
}

void Level::StartAtCurrentSituation() { ExecuteMoveSituation(); }

void Level::MoveToCurrentSituation() { MoveHeroToCurrentSituation(kWalkSpeed, kWalkName); }

Situation* Level::GetCurrentSituation() const {
    // An index equal to the count is the normal state after the last pass, so callers must expect
    // null.
    if (m_CurrentSitID < 0 || m_CurrentSitID >= static_cast<int>(m_Situations.size())) return nullptr;
    return m_Situations[m_CurrentSitID].Get();
}

void Level::OpenSelectSituation() {
    if (Situation* s = GetCurrentSituation()) s->StartGame();
}

void Level::PassSituation() {
    ++m_CurrentSitID;
    PanelIngame* panel = Panel();
    if (panel && panel->m_UILevel) panel->m_UILevel->UpdateSituation(m_CurrentSitID);
}

void Level::MoveToNextSituation() {
    TryShowInterstitial();
    ExecuteMoveSituation();  // at once: the level never waits for the advert
}

void Level::TryShowInterstitial() {
    const bool shown = RewardAdsManager::Instance()->ShowInterstitial({}, {}, false);
    // The index already counts the pass just made, so only the attempt after the third situation
    // is recorded.
    if (m_CurrentSitID == 3) IsShowedLastInter = shown;
}

void Level::Win() {
    if (IngameManager* manager = IngameManager::Instance()) manager->Win();
}

void Level::Lose() {
    if (IngameManager* manager = IngameManager::Instance()) manager->Lose();
}

void Level::ResetSituation() {
    if (Situation* s = GetCurrentSituation()) s->ResetSituation();
}

CharacterType Level::GetMainCharacterType() {
    Character* hero = m_MainCharacter.Get();
    return hero ? hero->m_CharacterType : CharacterType::ZAVO;
}

}  // namespace game
