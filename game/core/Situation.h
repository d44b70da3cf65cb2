#pragma once
// The base of every situation script: shows the options, reports the result, passes, loses and
// resets after a paid rescue. A situation script writes its story as routines: coStartingGame
// (the opening, ending in ShowOptions), coExecutingOption1 and coExecutingOption2 (the outcomes);
// the base StartGame and DoOptionN run them.
//
// A right outcome ends with `co_await PassAndMoveOn(opt, seconds);`, a wrong one with
// ShowResult(opt, false) (the base lose wait takes over).
//
// Waiting for an actor: clear IsReadyContinue, hand ReadyCallback() to the walk or trigger, then
// `co_await WaitUntilReady();` (checks once at the end of every frame).
//
// A level can be started part-way (--situation N): a situation whose right path leaves something
// the later ones see (the hero elsewhere, an object broken, shown or carried, a skin, the camera)
// says so in SetUpAsPassed.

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

class IngameManager;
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
    // Who strikes which pose on a right result: the hero's "Pass" unless the situation names
    // another actor (set it before the result) or another pose; no pose at all when empty.
    zq::Ref<Character> m_PassPoser;
    std::string m_PassPose = "Pass";

    virtual void InitSituation();
    // Play starts after this situation (--situation), which counts as passed: what its right path
    // leaves for the situations after it. By default the hero stands at its start position, as after
    // an outcome played where he stood; a situation whose right outcome moves him, hands over an
    // object, changes a skin or destroys something overrides it (after InitSituation has run).
    virtual void SetUpAsPassed();
    // For a set-up as passed: `actor` goes to the state `trigger` leads to, whatever trigger the
    // set-ups before (its situation's InitSituation, in the same frame) left pending on it.
    static void LeaveIn(Character& actor, const std::string& trigger);
    // Runs coStartingGame.
    virtual void StartGame();
    // Run coExecutingOption1, 2 and 3.
    virtual void DoOption1();
    virtual void DoOption2();
    virtual void DoOption3();
    // The routines of the same name: by default the options at once, and outcomes that do nothing.
    virtual zq::Routine coStartingGame();
    virtual zq::Routine coExecutingOption1();
    virtual zq::Routine coExecutingOption2();
    virtual zq::Routine coExecutingOption3();
    // The options on the in-game panel (a third one when m_OptionSprite3 is set), and the play logged.
    void ShowOptions();
    // Marks the option on the panel; a right one strikes the pass pose, a wrong one starts the
    // lose wait.
    virtual void ShowResult(int opt, bool isCorrect);
    // Marks the option right or wrong on the panel, and nothing else: no "Pass" pose, no lose wait.
    void MarkResult(int opt, bool isCorrect);
    virtual void PassSituation();
    virtual zq::Routine coOnWaitingShowLose();
    virtual void ResetSituation();
    zq::Routine coOnResetSituation();

    // A right outcome: the pass and its mark.
    void Pass(int opt);
    // The pass, then the story's closing wait, then the level moves on to the next situation.
    zq::Routine PassAndMoveOn(int opt, float seconds);

    // The hand-shake: a callback that sets IsReadyContinue, and the wait for it.
    zq::Callback ReadyCallback();
    zq::Routine WaitUntilReady();

    // The in-game panel; null outside a game scene.
    static PanelIngame* Panel();
    // The in-game manager; a situation lives only in a game scene, where there is one.
    static IngameManager& Ingame();
    // The camera looks at `target` with the horizontal offset `offsetX` for `seconds`, then goes
    // back to following `back` with `backOffsetX`.
    zq::Routine GlanceAt(zq::SceneObject& target, float offsetX, float seconds, zq::SceneObject& back,
                         float backOffsetX);

    // Where the hero stands while the options are shown.
    zq::Vec3 StartPosition() const;
    int LevelID() const;

    template <class B>
    static void Describe(B& b) {
        b.Optional("m_StartPosition", &Situation::m_StartPosition);
        b.Field("m_OptionSprites", &Situation::m_OptionSprites);
        b.Field("m_OptionSprite3", &Situation::m_OptionSprite3);
        b.Field("m_StoreObjects", &Situation::m_StoreObjects);
    }
};

}  // namespace game
