#pragma once
// The base of every level script: the root behaviour of a level template. It wires the situations
// to the hero, walks the hero from one situation to the next, and turns the last pass into a win.
// A level script overrides the few operations its story changes and calls the rest.

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"
#include "game/characters/Character.h"
#include "game/core/BackgroundController.h"
#include "game/core/Situation.h"

namespace game {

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
    virtual void ExecuteMoveSituation() {}
    virtual void OpenSelectSituation();
    virtual void Win();
    virtual void Lose();
    virtual void ResetSituation();
    virtual CharacterType GetMainCharacterType();

    void PassSituation();
    // None once every situation has passed.
    Situation* GetCurrentSituation() const;
    bool IsGoodToShowRescue() const { return m_CurrentSitID > 0; }
    int SituationCount() const { return static_cast<int>(m_Situations.size()); }

    // The in-game panel; null outside a game scene.
    static PanelIngame* Panel() { return Situation::Panel(); }

    // The hero walks to the current situation's start position and opens it on arrival.
    void MoveHeroToCurrentSituation(float speed, const std::string& walkAnimationName = "Walk");

    template <class B>
    static void Describe(B& b) {
        b.Field("m_LevelID", &Level::m_LevelID);
        b.Field("m_Situations", &Level::m_Situations);
        b.Field("m_MainCharacter", &Level::m_MainCharacter);
        b.Field("m_StartCameraPos", &Level::m_StartCameraPos);
        b.Field("m_BackgroundController", &Level::m_BackgroundController);
    }
};

}  // namespace game
