#pragma once
// Level 8: the hero and Rose slip through the gang's harbour together. Rose walks beside him from
// situation to situation; after the third the two run off, and the level is only won once the
// ship's cutscene has reported its impact ("LevelDone"). No interstitial is asked for after the
// last situation, so the win popup's next control treats the last one as not shown.

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/characters/Rose.h"
#include "game/core/Level.h"

namespace zq {
class Animator;
}

namespace game {

class Level_8 : public Level {
public:
    zq::Ref<Rose> m_Rose;
    zq::Ref<zq::SceneObject> m_EndLevelPosition;
    zq::Ref<zq::Animator> m_AnimatorCutscene;
    zq::Ref<zq::SceneObject> m_Ship;
    bool IsReadyCutscene = false;  // Rose has reached her end point in the win scene

    void OnCreate() override;
    void InitGame() override;
    void StartGame() override;
    void TryShowInterstitial() override;
    void MoveToCurrentSituation() override;
    void Win() override;

    zq::Routine coWinning();
    void LevelDone();
    zq::Routine coLevelDone();

    template <class B>
    static void Describe(B& b) {
        Level::Describe(b);
        b.Field("m_Rose", &Level_8::m_Rose);
        b.Field("m_EndLevelPosition", &Level_8::m_EndLevelPosition);
        b.Field("m_AnimatorCutscene", &Level_8::m_AnimatorCutscene);
        b.Field("m_Ship", &Level_8::m_Ship);
    }

private:
    // Rose walks to `offset` from the current situation's start and the hero to the start itself,
    // both at `speed`; the hero's arrival opens the situation.
    void WalkToCurrentSituation(float speed, float offset);
};

}  // namespace game
