#pragma once
// The base of every level script: the root behaviour of a level template. It wires the situations
// to the hero, walks the hero from one situation to the next, and turns the last pass into a win.
// A level script overrides the few operations its story changes and calls the rest: most levels
// need only MoveToCurrentSituation (how the hero gets to the next situation) and InitGame.

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"
#include "game/characters/Character.h"
#include "game/core/BackgroundController.h"
#include "game/core/Situation.h"

namespace game {

class IngameManager;

class Level : public zq::Behaviour {
public:
    int m_LevelID = 0;
    std::vector<zq::Ref<Situation>> m_Situations;
    zq::Ref<Character> m_MainCharacter;
    zq::Ref<zq::SceneObject> m_StartCameraPos;
    zq::Ref<BackgroundController> m_BackgroundController;
    int m_CurrentSitID = 0;  // index of the current situation = situations passed so far
    bool IsShowedLastInter = false;

    virtual void InitGame();
    virtual void StartGame();
    virtual void MoveToNextSituation();
    virtual void TryShowInterstitial();
    // After a pass: the win once the last situation has passed, else the now current situation is
    // set up and MoveToCurrentSituation takes the hero there. Nothing before the first pass.
    virtual void ExecuteMoveSituation();
    virtual void OpenSelectSituation();
    virtual void Win();
    virtual void Lose();
    virtual void ResetSituation();
    virtual CharacterType GetMainCharacterType();

    void PassSituation();

    // Play is to start at `situation` (from 2, at most the count), the ones before it passed on
    // their right paths: each is set up and left as its right outcome leaves it
    // (Situation::SetUpAsPassed, the last of them placing the hero), and the passes are counted.
    // A level whose situations hand something on (a companion's place, the camera, a light) that
    // its situations do not set up themselves overrides it, calling the base first.
    virtual void SetUpPassedSituations(int situation);
    // The tap to start of a level set up past its first situation: the move on to the current
    // situation, as the level makes it after the pass before (without the advert attempt).
    void StartAtCurrentSituation();
    // None once every situation has passed.
    Situation* GetCurrentSituation() const;
    bool IsGoodToShowRescue() const { return m_CurrentSitID > 0; }
    int SituationCount() const { return static_cast<int>(m_Situations.size()); }

    // The in-game panel; null outside a game scene.
    static PanelIngame* Panel() { return Situation::Panel(); }

    // The in-game manager; a level lives only in a game scene, where there is one.
    static IngameManager& Ingame();

    // How the hero gets to the current situation once it is set up, and opens it: by default he
    // walks there at the template's pace. A level whose hero swims, runs, waits or brings company
    // overrides it.
    virtual void MoveToCurrentSituation();
    static constexpr float kWalkSpeed = 3.5f;
    static constexpr const char* kWalkName = "Walk";

    // The hero walks to the current situation's start position and opens it on arrival.
    void MoveHeroToCurrentSituation(float speed, const std::string& walkAnimationName = kWalkName);
    // The base wiring, then the camera's horizontal offset and the first situation set up while the
    // level is built (the first situation is set up again when the level starts).
    void InitGameWithFirstSituation(float cameraOffsetX);
    // The current situation set up and opened where the hero stands, without a walk.
    void OpenCurrentSituationInPlace();
    // Opens the current situation after a wait: for a move on that is a pause, not a walk.
    zq::Routine coOpenSelectSituationAfter(float seconds);

    template <class B>
    static void Describe(B& b) {
        b.Field("m_LevelID", &Level::m_LevelID);
        b.Field("m_Situations", &Level::m_Situations);
        b.Optional("m_MainCharacter", &Level::m_MainCharacter);
        b.Optional("m_StartCameraPos", &Level::m_StartCameraPos);
        b.Optional("m_BackgroundController", &Level::m_BackgroundController);
    }
};

}  // namespace game
