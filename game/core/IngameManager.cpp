/*
 * Runs the main scene's cycle of building, starting, judging and rebuilding a level. InitGame
 * turns the stored selection into a live level, StartGame sets it going, and ResetLevel destroys
 * it and goes through InitGame again. Win leaves its outcome in the stored selection, so the next
 * build picks up the following level from there. m_CurrentLevel is a handle that can become null
 * whenever level code runs, which is why it is tested anew after such calls. Camera requests from
 * scripts mostly set goals on the CameraFollower, which eases towards them on its own fixed step.
 */
#include "game/core/IngameManager.h"
#include "game/core/Situation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/GlobalLight2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/storage/StoredSettings.h"
#include "game/characters/Character.h"
#include "game/common/SoundManager.h"
#include "game/common/Yielders.h"
#include "game/core/CameraFollower.h"
#include "game/core/Keys.h"
#include "game/core/Level.h"
#include "game/ui/PanelIngame.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(IngameManager);

namespace {
zq::StoredSettings& Settings() { return zq::Engine::Current().Settings(); }
}  // namespace

void IngameManager::OnCreate() {
    m_Instance = this;
    // A replay chosen in the level selection is deliberately forgotten: every start resumes at
    // the first level not yet passed.
    SetSelectedLevel(std::min(GetPassedLevel() + 1, MAX_LEVEL));
    // Filled before OnStart builds a level, so m_Skins already has its four entries by then.
    m_Skins = GetSkinList();
}

// The notice about the second game follows InitGame, so it is the later of the two messages when
// an unplayable level was reported as well.
void IngameManager::OnStart() {
    InitGame();
    // A second game on the same data folder plays, but stores nothing: the player is told.
    if (Settings().HeldByAnotherGame())
        if (PanelIngame* panel = m_PanelIngame.Get())
            panel->ShowLevelMessage("Another game is running", "Progress is not saved in this one");
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayIngameBG();
}

void IngameManager::OnFrame() {
    const zq::Input& input = zq::Engine::Current().GetInput();
    float scale = zq::Time::TimeScale();
    const float before = scale;
    if (input.KeyDown(zq::Key::KeypadMinus)) scale -= 0.1f;
    if (input.KeyDown(zq::Key::KeypadPlus)) scale += 0.1f;
    if (scale != before) {
        // Kept on tenths so that repeated presses come back to exactly 1, and never below 0.
        scale = std::max(0.0f, std::round(scale * 10.0f) / 10.0f);
        zq::Time::SetTimeScale(scale);
        zq::Log::Info(fmt::format("Time scale {:.1f}", scale));
    }
    // Counts down the 600 that ShowRateGame sets. The last step may leave it slightly below 0,
    // which the tests for "> 0" treat as run out.
    if (m_RateGameTime > 0) m_RateGameTime -= zq::Time::FrameDuration();
}

// ---- building and playing ---------------------------------------------------------------------

const zq::Template* IngameManager::GetLevelTemplate(int level) const {
    // An already parsed template wins over a resource path, and under either override `level` is
    // ignored.
    if (s_TemplateOverride) return s_TemplateOverride;
    const std::string path = s_LevelOverride.empty() ? "Levels/Level_" + std::to_string(level) : s_LevelOverride;
    const auto& result = zq::Engine::Current().GetTemplates().Load(path);
    if (!result) {
        zq::Log::Error("cannot build the level " + path + ":\n" + result.ErrorText());
        return nullptr;
    }
    return result.value;
}

bool IngameManager::HasLevelTemplate(int level) {
    // Load takes the resource path without an extension, but this test needs the real file name,
    // hence the ".json". With the error code overload a file system error gives false instead of
    // an exception, so such a level counts as not installed.
    const auto file =
        zq::Engine::Current().GetTemplates().AssetsDir() / ("Levels/Level_" + std::to_string(level) + ".json");
    std::error_code ec;
    return std::filesystem::exists(file, ec);
}

Level* IngameManager::BuildLevel(const zq::Template& tpl) {
    zq::SceneObject* root = tpl.Copy({0, 0, 0});
    Level* level = root ? root->Get<Level>() : nullptr;
    if (!level && root) {
        zq::Log::Error("the level template " + tpl.File() + " has no Level behaviour on its root");
        // Without a Level nothing would hold on to this copy, and it would stay in the scene
        // beside the next level tried.
        root->Destroy();
    }
    return level;
}

// Does not destroy a level that is still standing: ResetLevel does that before calling here.
// Clearing m_CurrentLevel first means that a failed build leaves no level, and StartGame, Lose and
// the others cope with null.
void IngameManager::InitGame() {
    const int selected = GetSelectedLevel();
    m_LevelID = selected;
    m_CurrentLevel = nullptr;
    m_ContinueTime = 1;  // a fresh rescue allowance for every attempt
    const bool overridden = s_TemplateOverride || !s_LevelOverride.empty();

    // The selected level, or else the nearest one below it that is installed and builds.
    const zq::Template* tpl = nullptr;
    Level* level = nullptr;
    // Keeps the search within the levels that exist: a stored 20 starts at 15, a stored 0 at 1. If
    // 7 is selected, 7 is not installed and 6 is broken, the loop goes on to 5 and m_LevelID
    // becomes 5 while the stored selection stays 7.
    const int first = overridden ? selected : std::clamp(selected, 1, MAX_LEVEL);
    for (int n = first; n >= 1 && !level; --n) {
        // A level not installed yet is no fault of the game (a partial set); a broken one is.
        if (!overridden && !HasLevelTemplate(n)) continue;
        tpl = GetLevelTemplate(n);
        if (tpl) level = BuildLevel(*tpl);
        if (level) m_LevelID = n;
        // A lower number would only load the same override again.
        if (overridden) break;
    }
    if (!level) {
        ReportUnplayable(selected, 0);
        return;
    }

    // Set before the level's own set-up, so scripts that come through Instance() during it find
    // this level. The handle also shows afterwards whether the level survived, which the raw
    // pointer cannot.
    m_CurrentLevel = level;
    level->InitGame();
    if (!m_CurrentLevel) return;  // the level's own set-up destroyed it
    CameraFollower* follower = m_CameraFollower.Get();
    if (follower) {
        // SnapCamera leaves the position alone for an inactive follower or one with no target, so
        // both are set before PlaceCameraForLevel. As all this follows Level::InitGame, a camera
        // size, maxY or target set there is overwritten, while minY and offsetX remain.
        follower->Active(true);
        follower->target = level->m_MainCharacter ? &level->m_MainCharacter->Object() : nullptr;
        PlaceCameraForLevel(*follower);
    }
    const int passed = SetUpStartingSituation(*level);
    // The passed situations run level code too, so `level` may be dangling here and is used only
    // if the handle still holds.
    if (!m_CurrentLevel) return;
    // The camera as the passed situations leave it: their zoom and whom it follows, at once.
    if (passed > 0 && follower) SnapCamera(*follower);
    if (PanelIngame* panel = m_PanelIngame.Get()) {
        panel->InitLevel(m_LevelID, level->SituationCount());
        if (passed > 0) panel->UpdateTotalCompletedSituation(passed);
    }
    if (m_LevelID != selected) ReportUnplayable(selected, m_LevelID);
    // The search stops at the first level that builds, so tpl is not null here and is the template
    // of that level.
    zq::Trace::Emit("level.built", {{"level", m_LevelID}, {"template", tpl->File()}});
    if (passed > 0) zq::Trace::Emit("level.starts_at", {{"level", m_LevelID}, {"situation", passed + 1}});
}

int IngameManager::SetUpStartingSituation(Level& level) {
    if (s_StartSituation <= 1) return 0;
    // 0 means not yet tied to a level. The first build ties the request to the level it reached,
    // even when the number proves too high below, so rebuilding that level applies it again and
    // other levels ignore it.
    if (s_StartSituationLevel == 0) s_StartSituationLevel = m_LevelID;
    if (m_LevelID != s_StartSituationLevel) return 0;  // a level played after it starts at its first
    if (s_StartSituation > level.SituationCount()) {
        zq::Log::Error(fmt::format("Level {} has {} situations, none numbered {}: it starts at its first", m_LevelID,
                                   level.SituationCount(), s_StartSituation));
        return 0;
    }
    level.SetUpPassedSituations(s_StartSituation);
    // m_CurrentSitID counts from 0, so it is also the number of situations passed: 2 means that
    // the third is next.
    return m_CurrentLevel ? level.m_CurrentSitID : 0;
}

void IngameManager::ReportUnplayable(int selected, int built) {
    const std::string what = "Level " + std::to_string(selected);
    // Three cases: nothing plays, the file is there but did not build, or there is no such file. A
    // stored 20 falls in the last one and is reported as playing 15 if that builds.
    if (built == 0) zq::Log::Error(what + " cannot be played, and no level below it can");
    else if (HasLevelTemplate(selected)) zq::Log::Error(what + " is broken: playing level " + std::to_string(built));
    else zq::Log::Info(what + " is not installed: playing level " + std::to_string(built));
    zq::Trace::Emit("level.unplayable", {{"level", selected}, {"playing", built}});
    if (PanelIngame* panel = m_PanelIngame.Get())
        panel->ShowLevelMessage(what + " cannot be played yet",
                                built > 0 ? "Here is level " + std::to_string(built) : "Choose another level");
}

// A new level's first frame already shows its hero as the level frames him: the size and height
// band every level starts with and the follower's offset, at once rather than eased from wherever
// the last level (or the last situation's zoom) left the camera.
void IngameManager::PlaceCameraForLevel(CameraFollower& follower) {
    follower.maxY = 0;
    follower.targetCameraSize = kStartCameraSize;
    SnapCamera(follower);
}

void IngameManager::SnapCamera(CameraFollower& follower) {
    // Comes before the early return, so a held camera still takes its size at once.
    if (zq::Camera* camera = follower.m_Camera.Get()) camera->SetSize(follower.targetCameraSize);
    const zq::SceneObject* hero = follower.target.Get();
    if (!hero || !follower.IsActive) return;  // a camera held stays where it was put
    const zq::Vec3 at = hero->Position();
    // The same clamp as in CameraFollower::OnFixedStep, so the next step finds no gap to ease.
    // With a band of -2 to 0, a hero at 3 gives 0 and one at -5 gives -2.
    const float y = at.y < follower.minY ? follower.minY : (at.y > follower.maxY ? follower.maxY : at.y);
    zq::SceneObject& cam = follower.CameraTransform();
    cam.SetPosition({at.x + follower.offsetX, y, cam.Position().z});
}

void IngameManager::StartGame() {
    Level* level = m_CurrentLevel.Get();
    // Only a level set up past its first situation has passes before it starts; its camera stays
    // as they left it.
    if (level && level->m_CurrentSitID > 0) {
        level->StartAtCurrentSituation();
        return;
    }
    if (CameraFollower* follower = m_CameraFollower.Get()) {
        // The same values as in PlaceCameraForLevel, but without a snap: whatever changed since
        // the build is eased back.
        follower->maxY = 0;
        follower->targetCameraSize = kStartCameraSize;
    }
    if (level) level->StartGame();
}

// The level built is the one in the stored selection: the next one after Win has moved it, the
// same one after a loss, since Lose stores nothing.
void IngameManager::ResetLevel(bool isAutoStart) {
    if (Level* level = m_CurrentLevel.Get()) level->Object().Destroy();
    m_CurrentLevel = nullptr;
    InitGame();
    if (isAutoStart) StartRoutine(coOnWaitingStartGame());
}

zq::Routine IngameManager::coOnWaitingStartGame() {
    co_await Yielders::Get(0.5f);
    // StartGame reads m_CurrentLevel only now, so a level that went away during the wait is not
    // touched.
    StartGame();
}

void IngameManager::MoveToNextSituation() {
    if (Level* level = m_CurrentLevel.Get()) level->MoveToNextSituation();
}

// Only the first level not yet passed raises the stored progress. With 4 passed, winning level 5
// stores 5 passed and selects 6, while replaying level 2 leaves the 4 and selects 3. After the
// last level the selection stays at MAX_LEVEL.
void IngameManager::Win() {
    const int passed = GetPassedLevel();
    if (m_LevelID == passed + 1) {
        LevelUp();
    } else {
        const int next = m_LevelID + 1 <= passed + 1 ? m_LevelID + 1 : passed;
        SetSelectedLevel(std::min(next, MAX_LEVEL));
    }
    Level* level = m_CurrentLevel.Get();
    if (PanelIngame* panel = m_PanelIngame.Get())
        panel->ShowWin(level ? level->GetMainCharacterType() : CharacterType::ZAVO);
}

// Raises the progress whatever level is being played; Win makes that check. `passed` is the count
// before the raise, hence + 2: from 4 it stores 5 and selects 6, from 14 it stores 15 and selects
// 15.
void IngameManager::LevelUp() {
    const int passed = GetPassedLevel();
    SetPassedLevel(passed + 1);
    SetSelectedLevel(std::min(passed + 2, MAX_LEVEL));
}

void IngameManager::Lose() {
    Level* level = m_CurrentLevel.Get();
    PanelIngame* panel = m_PanelIngame.Get();
    if (level && level->IsGoodToShowRescue() && m_ContinueTime > 0) {
        // Only InitGame refills the allowance and ResetSituation does not, so a second loss in the
        // same attempt goes to the lose popup.
        --m_ContinueTime;
        if (panel) panel->ShowRescue();
        return;
    }
    if (panel) panel->ShowLose(level ? level->GetMainCharacterType() : CharacterType::ZAVO);
}

// Opens the popup without using up m_ContinueTime, unlike Lose.
void IngameManager::ShowRescue() {
    if (PanelIngame* panel = m_PanelIngame.Get()) panel->ShowRescue();
}

void IngameManager::ShowResult(int opt, bool isCorrect) {
    PanelIngame* panel = m_PanelIngame.Get();
    // Emitted before the panel acts, so the choice's level and situation are read as they stood
    // when the answer was given.
    zq::Trace::Emit("result", {{"option", opt},
                               {"correct", isCorrect},
                               {"level", panel ? panel->ChoiceLevel() : m_LevelID},
                               {"situation", panel ? panel->ChoiceSituation() : TracedSituationNumber()}});
    if (panel) panel->ShowResult(opt, isCorrect);
}

void IngameManager::ResetSituation() {
    if (Level* level = m_CurrentLevel.Get()) level->ResetSituation();
}

int IngameManager::TracedSituationNumber() const {
    const Level* level = m_CurrentLevel.Get();
    if (!level) return 0;
    const Situation* situation = level->GetCurrentSituation();
    // The situation's own number comes first; without a current situation the index from 0 is
    // turned into a number from 1.
    return situation ? situation->m_SituationID : level->m_CurrentSitID + 1;
}

bool IngameManager::IsPassAdsLevel() const {
    Level* level = m_CurrentLevel.Get();
    // Tests the level's own m_LevelID, not the manager's, and index 1 is the second situation.
    return level && level->m_LevelID == 1 && level->m_CurrentSitID == 1;
}

// ---- camera and light -------------------------------------------------------------------------

void IngameManager::SetCameraSize(float size) {
    if (CameraFollower* follower = m_CameraFollower.Get()) follower->targetCameraSize = size;
    zq::Trace::Emit("camera", {{"op", "size"}, {"size", size}});
}

void IngameManager::ActiveCameraFollow(bool isActive) {
    if (CameraFollower* follower = m_CameraFollower.Get()) follower->IsActive = isActive;
    zq::Trace::Emit("camera", {{"op", "follow"}, {"active", isActive}});
}

// Null halts the follower entirely, its size easing included, until another target is given.
void IngameManager::SetCameraFollowTarget(zq::SceneObject* target) {
    if (CameraFollower* follower = m_CameraFollower.Get()) follower->target = target;
    zq::Trace::Emit("camera", {{"op", "target"}, {"object", target ? target->Name() : std::string()}});
}

void IngameManager::SetCameraOffsetX(float offset) {
    if (CameraFollower* follower = m_CameraFollower.Get()) follower->offsetX = offset;
    zq::Trace::Emit("camera", {{"op", "offset"}, {"x", offset}});
}

// Takes effect at once, but an active follower with a target pulls the camera back from its next
// fixed step on. To hold a position, switch following off with ActiveCameraFollow(false).
void IngameManager::SetCameraPosition(zq::Vec3 pos) {
    if (CameraFollower* follower = m_CameraFollower.Get()) follower->CameraTransform().SetPosition({pos.x, pos.y, -10});
    zq::Trace::Emit("camera", {{"op", "position"}, {"x", pos.x}, {"y", pos.y}});
}

void IngameManager::ShakeCamera() {
    if (zq::Animator* animator = m_CameraAnimator.Get()) animator->SetTrigger("Shake1");
}

void IngameManager::TriggerLight(const std::string& trigger) {
    if (zq::Animator* animator = m_GlobalLightAnimator.Get()) animator->SetTrigger(trigger);
}

void IngameManager::EnableLightAnimator(bool isEnable) {
    if (zq::Animator* animator = m_GlobalLightAnimator.Get()) animator->SetEnabled(isEnable);
}

// ---- stored progress --------------------------------------------------------------------------

// A stored number may come from outside the game (an edited or damaged store): read within the
// levels that exist, so that a level past the last plays the last and no sum on it overflows.
int IngameManager::GetPassedLevel() const { return std::clamp(Settings().GetInt(Keys::key_level, 0), 0, MAX_LEVEL); }
void IngameManager::SetPassedLevel(int level) { Settings().SetInt(Keys::key_level, level); }
// Read as stored, unlike the passed level: InitGame does the clamping and can still name the
// original number in its report.
int IngameManager::GetSelectedLevel() const { return Settings().GetInt(Keys::key_select_level, 1); }
void IngameManager::SetSelectedLevel(int level) { Settings().SetInt(Keys::key_select_level, level); }

// The order is fixed: the four setters below write to these same positions, 0 to 3.
std::vector<std::string> IngameManager::GetSkinList() const {
    return {Settings().GetString(Keys::key_skin_head, "default"),
            Settings().GetString(Keys::key_skin_body, "body/basic"),
            Settings().GetString(Keys::key_skin_pant, "quan/basic"),
            Settings().GetString(Keys::key_skin_shoes, "shoes/basic")};
}

void IngameManager::SetString(const char* key, const std::string& value) { Settings().SetString(key, value); }

// Updates both the store and m_Skins, so no LoadData is needed afterwards. The size test here and
// in the next three covers a call before OnCreate has filled the list.
void IngameManager::SetHeadSkin(const std::string& skinName) {
    SetString(Keys::key_skin_head, skinName);
    if (m_Skins.size() > 0) m_Skins[0] = skinName;
}
void IngameManager::SetBodySkin(const std::string& skinName) {
    SetString(Keys::key_skin_body, skinName);
    if (m_Skins.size() > 1) m_Skins[1] = skinName;
}
void IngameManager::SetPantSkin(const std::string& skinName) {
    SetString(Keys::key_skin_pant, skinName);
    if (m_Skins.size() > 2) m_Skins[2] = skinName;
}
void IngameManager::SetShoesSkin(const std::string& skinName) {
    SetString(Keys::key_skin_shoes, skinName);
    if (m_Skins.size() > 3) m_Skins[3] = skinName;
}

void IngameManager::SetRateGameState(int num) { Settings().SetInt(Keys::key_rate_game, num); }

// Needs five passed levels, no countdown running from ShowRateGame, and a stored state of 0. Any
// other number given to SetRateGameState makes this false until 0 is stored again.
bool IngameManager::IsGoodToRateGame() const {
    if (GetPassedLevel() < 5) return false;
    if (m_RateGameTime > 0) return false;
    return Settings().GetInt(Keys::key_rate_game, 0) == 0;
}

}  // namespace game
