/*
 * Carries one situation from its options to its outcome. The set-up saves the store objects,
 * StartGame shows the options, and the outcome then reports a pass or a wrong result. A pass
 * raises the level's index and, through PassAndMoveOn, sends the level on; a wrong result leaves
 * the index alone and leads to the manager's Lose after a wait. ResetSituation puts the saved
 * objects back and starts the same situation again.
 */
#include "game/core/Situation.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/SceneObject.h"
#include "game/characters/Character.h"
#include "game/common/Yielders.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/core/StoreObject.h"
#include "game/services/AnalysticManager.h"
#include "game/ui/PanelIngame.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(Situation);

int Situation::LevelID() const { return m_Level ? m_Level->m_LevelID : 0; }

zq::Vec3 Situation::StartPosition() const {
    if (zq::SceneObject* start = m_StartPosition.Get()) return start->Position();
    return m_MainCharacter ? m_MainCharacter->Object().Position() : zq::Vec3{};
}

void Situation::InitSituation() {
    // Each set-up overwrites the last save, so a reset goes back to the latest one; the first
    // situation can be set up twice before play.
    for (auto& s : m_StoreObjects)
        if (StoreObject* o = s.Get()) o->Save();
}

void Situation::SetUpAsPassed() {
    if (Character* hero = m_MainCharacter.Get()) hero->SetPosition(StartPosition());
}

void Situation::LeaveIn(Character& actor, const std::string& trigger) {
    // Pending triggers are cleared first, as one left over could take the actor to another state
    // than the one asked for.
    if (zq::Animator* animator = actor.m_Animator.Get(); animator && animator->Controller())
        for (const auto& p : animator->Controller()->Parameters())
            if (p.kind == zq::AnimatorParameterKind::Trigger) animator->ResetTrigger(p.name);
    actor.SetTriggerAnimator(trigger);
}

PanelIngame* Situation::Panel() {
    IngameManager* manager = IngameManager::Instance();
    return manager ? manager->m_PanelIngame.Get() : nullptr;
}

IngameManager& Situation::Ingame() { return *IngameManager::Instance(); }

void Situation::StartGame() { StartRoutine(coStartingGame()); }
void Situation::DoOption1() { StartRoutine(coExecutingOption1()); }
void Situation::DoOption2() { StartRoutine(coExecutingOption2()); }
void Situation::DoOption3() { StartRoutine(coExecutingOption3()); }

zq::Routine Situation::coStartingGame() {
    ShowOptions();
    co_return;
}

zq::Routine Situation::coExecutingOption1() { co_return; }
zq::Routine Situation::coExecutingOption2() { co_return; }
zq::Routine Situation::coExecutingOption3() { co_return; }

void Situation::ShowOptions() {
    if (PanelIngame* panel = Panel()) {
        panel->ActiveOptions(m_OptionSprites, zq::Callback::Member(this, &Situation::DoOption1),
                             zq::Callback::Member(this, &Situation::DoOption2));
        if (!m_OptionSprite3.empty())
            panel->ActiveOption3(m_OptionSprite3, zq::Callback::Member(this, &Situation::DoOption3));
    }
    // By default a restart after a reset comes through here too, so it is logged as another play.
    AnalysticManager::Instance()->LogPlaySituation(LevelID(), m_SituationID);
}

void Situation::MarkResult(int opt, bool isCorrect) {
    if (IngameManager* manager = IngameManager::Instance()) manager->ShowResult(opt, isCorrect);
}

void Situation::ShowResult(int opt, bool isCorrect) {
    MarkResult(opt, isCorrect);
    if (isCorrect) {
        Character* poser = m_PassPoser ? m_PassPoser.Get() : m_MainCharacter.Get();
        if (poser && !m_PassPose.empty()) poser->SetTriggerAnimator(m_PassPose);
    } else {
        StartRoutine(coOnWaitingShowLose());
    }
}

void Situation::PassSituation() {
    if (Level* level = m_Level.Get()) level->PassSituation();
    // m_SituationID is this situation's own number, so the log still names it although the level's
    // index has already moved on.
    AnalysticManager::Instance()->LogWinSituation(LevelID(), m_SituationID);
}

void Situation::Pass(int opt) {
    PassSituation();
    ShowResult(opt, true);
}

zq::Routine Situation::PassAndMoveOn(int opt, float seconds) {
    Pass(opt);
    co_await Yielders::Get(seconds);
    if (Level* level = m_Level.Get()) level->MoveToNextSituation();
}

// Both objects are held by reference, and the one to go back to is used after the wait, so it must
// outlive it.
zq::Routine Situation::GlanceAt(zq::SceneObject& target, float offsetX, float seconds, zq::SceneObject& back,
                                float backOffsetX) {
    Ingame().SetCameraOffsetX(offsetX);
    Ingame().SetCameraFollowTarget(&target);
    co_await Yielders::Get(seconds);
    Ingame().SetCameraOffsetX(backOffsetX);
    Ingame().SetCameraFollowTarget(&back);
}

zq::Routine Situation::coOnWaitingShowLose() {
    AnalysticManager::Instance()->LogLoseSituation(LevelID(), m_SituationID);
    co_await Yielders::Get(2);
    // This goes straight to the manager, so a level's override of Lose has no part in this path.
    if (IngameManager* manager = IngameManager::Instance()) manager->Lose();
}

void Situation::ResetSituation() {
    for (auto& s : m_StoreObjects)
        if (StoreObject* o = s.Get()) o->ResetObject();
    // The objects return at once, the options by default a second later.
    StartRoutine(coOnResetSituation());
}

zq::Routine Situation::coOnResetSituation() {
    co_await Yielders::Get(1);
    StartGame();
}

zq::Callback Situation::ReadyCallback() {
    return zq::Callback::Bound(this, [this] { IsReadyContinue = true; });
}

// The flag starts true and stays true after a hand-shake, so unless it is cleared first the wait
// ends at once.
zq::Routine Situation::WaitUntilReady() {
    while (!IsReadyContinue) co_await Yielders::EndOfFrame();
}

}  // namespace game
