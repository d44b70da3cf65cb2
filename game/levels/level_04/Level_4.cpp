#include "game/levels/level_04/Level_4.h"

#include "engine/animation/Animator.h"
#include "engine/core/Callback.h"
#include "engine/scene/SceneObject.h"
#include "game/characters/Character.h"
#include "game/common/Yielders.h"
#include "game/core/BlackCover.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_4);

void Level_4::InitGame() {
    Level::InitGame();
    IngameManager::Instance()->SetCameraOffsetX(1.5f);
    StartRoutine(coWaitingInitGame());
}

// The controller turns the follow on once the level is built; a moment later the camera is held
// outside the building, on the hero thinking by the entrance.
zq::Routine Level_4::coWaitingInitGame() {
    co_await Yielders::Get(0.1f);
    if (m_CurrentSitID > 0) co_return;  // set up past the entrance: the camera stays on the hero
    IngameManager& ingame = *IngameManager::Instance();
    ingame.ActiveCameraFollow(false);
    ingame.SetCameraPosition(m_StartCameraPos->Position());
    m_MainCharacter->SetTriggerAnimator("Think");
}

// Past the first situation the hero has come in through the entrance, which stays open.
void Level_4::SetUpPassedSituations(int situation) {
    Level::SetUpPassedSituations(situation);
    m_FirstDoor->SetTrigger("Open");
}

void Level_4::StartGame() {
    // The first situation is prepared here because ExecuteMoveSituation has no case for id 0. The
    // entrance scene plays even if there is no situation.
    if (Situation* first = GetCurrentSituation()) first->InitSituation();
    StartRoutine(coWaitingStartGame());
}

zq::Routine Level_4::coWaitingStartGame() {
    IngameManager& ingame = *IngameManager::Instance();
    m_MainCharacter->SetTriggerAnimator("Idle");
    co_await Yielders::Get(1);
    m_FirstDoor->SetTrigger("Open");
    co_await Yielders::Get(1);
    ShowBlackCover(true);
    ingame.ActiveCameraFollow(false);
    // The cover gets 2 seconds before the hero and camera jump, so that the jump happens out of
    // sight.
    co_await Yielders::Get(2);
    const zq::Vec3 inside = m_StartGamePos->Position();
    m_MainCharacter->SetPosition(inside);
    // The camera takes the hero's x but keeps y and z at 0: with him at (20, -2, 0) it goes to
    // (20, 0, 0). Following is switched on after both have been placed, so it starts from the new
    // spot.
    ingame.SetCameraPosition({inside.x, 0, 0});
    ingame.ActiveCameraFollow(true);
    ShowBlackCover(false);
    co_await Yielders::Get(1);
    MoveHeroToCurrentSituation(3.5f, "WalkThink");
    m_MainCharacter->ActiveThinking(m_ThinkingSprite, 2);
}

void Level_4::MoveToCurrentSituation() {
    MoveHeroToCurrentSituation(kWalkSpeed, m_CurrentSitID == 1 ? "WalkThink" : kWalkName);
}

}  // namespace game
