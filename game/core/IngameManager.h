#pragma once
// The controller of the main scene: builds the selected level from its template, points the camera
// at the hero, prepares the in-game panel, starts the level on the player's tap, and turns a win or
// a loss into stored progress and the right popup. Level scripts reach it through Instance() for
// everything outside their own objects: camera, light, results, the hero's stored skins.
//
// A selected level whose template is missing or broken (a level not installed yet, stored progress
// edited past the last level) is replaced by the nearest level below it that builds, with a message
// on the start screen; the stored progress and selection stay as they are.
//
// Trace: "level.built" {level}, "level.unplayable" {level, playing (0: none)}, "level.starts_at"
// {level, situation} (after "level.built", for a level set up past its first situation), "result"
// {option, correct}, "camera" {op, ...}.

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace zq {
class Animator;
class GlobalLight2D;
class Template;
}  // namespace zq

namespace game {

class Level;
class CameraFollower;
class PanelIngame;

class IngameManager : public zq::Behaviour {
public:
    static constexpr int MAX_LEVEL = 15;
    static constexpr float kStartCameraSize = 9.6f;  // the camera's size when a level starts
    static IngameManager* Instance() { return m_Instance.Get(); }

    int m_LevelID = 0;
    zq::Ref<Level> m_CurrentLevel;
    zq::Ref<CameraFollower> m_CameraFollower;
    zq::Ref<zq::Animator> m_CameraAnimator;
    zq::Ref<PanelIngame> m_PanelIngame;
    zq::Ref<zq::GlobalLight2D> m_GlobalLight;
    zq::Ref<zq::Animator> m_GlobalLightAnimator;
    std::vector<std::string> m_Skins;  // head, body, trousers, shoes
    double m_RateGameTime = 0;
    int m_ContinueTime = 1;  // rescues left in this attempt

    // Flow.
    void InitGame();
    void StartGame();
    void ResetLevel(bool isAutoStart = true);
    void MoveToNextSituation();
    void Win();
    void LevelUp();
    void Lose();
    void ShowRescue();
    void ShowResult(int opt, bool isCorrect);
    void ResetSituation();

    // Camera and light.
    void SetCameraSize(float size);
    void ActiveCameraFollow(bool isActive);
    void SetCameraFollowTarget(zq::SceneObject* target);
    void SetCameraOffsetX(float offset);
    void SetCameraPosition(zq::Vec3 pos);  // z is always -10
    void ShakeCamera();
    void TriggerLight(const std::string& trigger);
    void EnableLightAnimator(bool isEnable);

    // Stored progress.
    int GetPassedLevel() const;
    void SetPassedLevel(int level);
    int GetSelectedLevel() const;
    void SetSelectedLevel(int level);
    std::vector<std::string> GetSkinList() const;
    void LoadData() { m_Skins = GetSkinList(); }
    void SetHeadSkin(const std::string& skinName);
    void SetBodySkin(const std::string& skinName);
    void SetPantSkin(const std::string& skinName);
    void SetShoesSkin(const std::string& skinName);

    // The template of `level`, or the override; null (after a log line) when it cannot be read.
    const zq::Template* GetLevelTemplate(int level) const;
    // Whether a template for `level` is installed (it may still be broken).
    static bool HasLevelTemplate(int level);
    // Builds this resource ("Levels/Level_Template") in place of the selected level; empty clears.
    static void OverrideLevelTemplate(std::string resourcePath) { s_LevelOverride = std::move(resourcePath); }
    // Builds an already parsed template in place of the selected level (tests); null clears.
    static void OverrideLevelTemplate(const zq::Template* tpl) { s_TemplateOverride = tpl; }

    // Every build of the next level built (and of that level again, after a loss) starts at
    // situation `n` (from 1), the ones before it passed; 0 or 1 clears. A level with fewer
    // situations starts at its first, with a log line.
    static void StartAtSituation(int n) {
        s_StartSituation = n;
        s_StartSituationLevel = 0;
    }

    bool IsPassAdsLevel() const;
    // The number of the situation being played (from 1), as the trace names it; 0 with no level.
    int TracedSituationNumber() const;
    void ShowRateGame() { m_RateGameTime = 600; }
    void SetRateGameState(int num);
    bool IsGoodToRateGame() const;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    template <class B>
    static void Describe(B& b) {
        b.Field("m_CameraFollower", &IngameManager::m_CameraFollower);
        b.Field("m_CameraAnimator", &IngameManager::m_CameraAnimator);
        b.Field("m_PanelIngame", &IngameManager::m_PanelIngame);
        b.Field("m_GlobalLight", &IngameManager::m_GlobalLight);
        b.Field("m_GlobalLightAnimator", &IngameManager::m_GlobalLightAnimator);
    }

private:
    // Copies `tpl` and wires its level; null (the copy gone) when its root holds no Level.
    Level* BuildLevel(const zq::Template& tpl);
    // The selected level cannot be built: says so on screen, in the log and the trace. The log
    // line is an error unless the level is merely not installed and another plays.
    void ReportUnplayable(int selected, int built);
    // The camera a newly built level starts with: its size and height band, on the hero.
    void PlaceCameraForLevel(CameraFollower& follower);
    // The camera at once at its target size, on its target with its offset.
    void SnapCamera(CameraFollower& follower);
    // The situations this build counts as passed before it starts (StartAtSituation), set up.
    int SetUpStartingSituation(Level& level);
    zq::Routine coOnWaitingStartGame();
    static void SetString(const char* key, const std::string& value);

    static inline zq::Ref<IngameManager> m_Instance;
    static inline std::string s_LevelOverride;
    static inline const zq::Template* s_TemplateOverride = nullptr;
    static inline int s_StartSituation = 0;
    static inline int s_StartSituationLevel = 0;  // the level it holds for, once one is built
};

}  // namespace game
