#pragma once
// The base of every situation script: shows the options, reports the result, passes, loses and
// resets after a paid rescue. A situation script overrides its option handlers with the story.
//
// Waiting for an actor: clear IsReadyContinue, hand ReadyCallback() to the walk or trigger, then
// `co_await WaitUntilReady();` (checks once at the end of every frame).

#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"
#include "game/characters/Character.h"
#include "game/core/StoreObject.h"

namespace game {

class Level;
class PanelIngame;

class Situation : public zq::Behaviour {
public:
    int m_SituationID = 0;  // from 1, set by the level
    zq::Ref<Character> m_MainCharacter;
    zq::Ref<Level> m_Level;
    zq::Ref<zq::SceneObject> m_StartPosition;
    std::vector<zq::SpriteName> m_OptionSprites;
    zq::SpriteName m_OptionSprite3;  // a third option's picture; none when empty
    std::vector<zq::Ref<StoreObject>> m_StoreObjects;
    bool IsReadyContinue = true;

    virtual void InitSituation();
    virtual void StartGame();
    virtual void DoOption1() {}
    virtual void DoOption2() {}
    virtual void DoOption3() {}
    virtual void ShowResult(int opt, bool isCorrect);
    // Marks the option right or wrong on the panel, and nothing else: no "Pass" pose, no lose wait.
    void MarkResult(int opt, bool isCorrect);
    virtual void PassSituation();
    virtual zq::Routine coOnWaitingShowLose();
    virtual void ResetSituation();
    zq::Routine coOnResetSituation();

    // The hand-shake: a callback that sets IsReadyContinue, and the wait for it.
    zq::Callback ReadyCallback();
    zq::Routine WaitUntilReady();

    // The in-game panel; null outside a game scene.
    static PanelIngame* Panel();

    // Where the hero stands while the options are shown.
    zq::Vec3 StartPosition() const;
    int LevelID() const;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_StartPosition", &Situation::m_StartPosition);
        b.Field("m_OptionSprites", &Situation::m_OptionSprites);
        b.Field("m_OptionSprite3", &Situation::m_OptionSprite3);
        b.Field("m_StoreObjects", &Situation::m_StoreObjects);
    }
};

}  // namespace game
