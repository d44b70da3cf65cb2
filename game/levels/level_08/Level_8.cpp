/*
 * Walks the hero and Rose through the level as a pair and stages its ending. The opening walk and
 * the later moves share one helper that gives both their orders. Winning is a chain: the two run
 * off, Rose's arrival sets a flag, a black cut hands the camera to the ship and the cutscene is
 * triggered. The "LevelDone" event then starts a second routine, and only that one calls the base
 * win.
 */
#include "game/levels/level_08/Level_8.h"

#include "engine/animation/Animator.h"
#include "engine/scene/SceneObject.h"
#include "game/ads/RewardAdsManager.h"
#include "game/common/EventManager.h"
#include "game/common/Yielders.h"
#include "game/core/BlackCover.h"
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Level_8);

namespace {
constexpr zq::Vec3 kMirrored{-1, 1, 1};
constexpr zq::Vec3 kUnmirrored{1, 1, 1};
}  // namespace

void Level_8::OnCreate() { EventManager::StartListening("LevelDone", zq::Callback::Member(this, &Level_8::LevelDone)); }

void Level_8::InitGame() { InitGameWithFirstSituation(0); }

void Level_8::WalkToCurrentSituation(float speed, float offset) {
    Situation* s = GetCurrentSituation();
    if (!s) return;
    m_Rose->StartMoveToTarget(s->StartPosition() + zq::Vec3{offset, 0, 0}, speed, "Walk");
    MoveHeroToCurrentSituation(speed, "Walk");
}

// The base sends the hero off at speed 3; the second order, at Rose's pace, replaces it.
void Level_8::StartGame() {
    Level::StartGame();
    WalkToCurrentSituation(3.5f, -1.5f);
}

void Level_8::TryShowInterstitial() {
    if (m_CurrentSitID != 3) RewardAdsManager::Instance()->ShowInterstitial({}, {}, false);
}

// Rose's gap of 2 is the one the rescues in Situation_8_2 and Situation_8_3 restore, so a retry
// starts with the same spacing as a first visit.
void Level_8::MoveToCurrentSituation() { WalkToCurrentSituation(m_CurrentSitID == 1 ? 3.5f : 4.5f, -2); }

// ---- the win scene ------------------------------------------------------------------------------

void Level_8::Win() { StartRoutine(coWinning()); }

// The two run off; once Rose is there the screen goes black and comes back on the ship, whose
// cutscene ends the level through "LevelDone".
zq::Routine Level_8::coWinning() {
    const zq::Vec3 end = m_EndLevelPosition->Position();
    m_MainCharacter->Transform().SetLocalScale(kUnmirrored);
    m_MainCharacter->StartMoveToTarget(end, 6, "RoseRun");
    m_Rose->Transform().SetLocalScale(kUnmirrored);
    // The scene waits for Rose alone; the hero's order carries no callback. With the end at x 40
    // she stops at 38.
    m_Rose->StartMoveToTarget(end + zq::Vec3{-2, 0, 0}, 6, "RunScare", zq::Callback::Bound(this, [this] {
                                  m_Rose->Transform().SetLocalScale(kMirrored);
                                  IsReadyCutscene = true;
                              }));
    while (!IsReadyCutscene) co_await Yielders::EndOfFrame();
    co_await Yielders::Get(1);
    co_await coBlackCut(1, [this] {
        zq::SceneObject& ship = *m_Ship;
        Ingame().SetCameraPosition(ship.Position());
        Ingame().SetCameraFollowTarget(&ship);
        Ingame().SetCameraOffsetX(0);
    });
    m_AnimatorCutscene->SetTrigger("Action");
}

void Level_8::LevelDone() { StartRoutine(coLevelDone()); }

zq::Routine Level_8::coLevelDone() {
    co_await Yielders::Get(1);
    co_await coBlackCut(1, [] {});
    co_await Yielders::Get(0.5f);
    // The qualifier matters: a plain Win() would dispatch to the override above and start the
    // run-off again.
    Level::Win();
}

}  // namespace game
