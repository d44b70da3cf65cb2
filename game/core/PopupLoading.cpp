#include "game/core/PopupLoading.h"

#include "engine/application/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/Yielders.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(PopupLoading);
ZQ_REGISTER_BEHAVIOUR(LoadingStart);

namespace {
// The engine reports this progress once a scene is read and only its activation is held back.
constexpr float kLoadedProgress = 0.9f;
}  // namespace

void PopupLoading::OnCreate() {
    m_PopupLoading = this;
    Object().SurviveSceneLoads();
    if (zq::Text* version = m_TextVersion.Get()) version->SetText("v" + zq::Application::Version());
}

void PopupLoading::OnEnable() { m_Time = 0; }

void PopupLoading::OnFrame() {
    m_Time += zq::Time::FrameDuration();
    if (zq::Text* caption = m_TextLoading.Get()) {
        // A dot a second; the caption is written only when one is added (it keeps counting for as
        // long as the popup lives, so a string rebuilt every frame grew with the game's length).
        const int stops = m_Time > 0 ? static_cast<int>(m_Time) : 0;
        if (stops != m_Stops) caption->SetText("Loading" + std::string(static_cast<size_t>(stops), '.'));
        m_Stops = stops;
    }
}

void PopupLoading::OnStart() {
    zq::Engine::Current().OnSceneLoaded(
        this, [this](zq::Scene& scene, zq::SceneLoadMode mode) { OnSceneLoaded(scene, mode); });
    StartRoutine(OnLoadingMainMenu("MainScene"));
}

zq::Routine PopupLoading::OnLoadingMainMenu(std::string sceneName) {
    asyncLoad = zq::Engine::Current().LoadSceneInBackground(sceneName, zq::SceneLoadMode::Additive);
    co_await Yielders::EndOfFrame();
    if (zq::Image* bar = m_ImageLoading.Get()) bar->SetFillAmount(0);
    while (true) {
        const float p = asyncLoad->Progress();
        // Waiting for 1 would never end, since activation is only allowed after this loop.
        if (p >= kLoadedProgress) break;
        if (zq::Image* bar = m_ImageLoading.Get()) bar->SetFillAmount(p);
        co_await Yielders::EndOfFrame();
    }
    // Even a scene read within one frame shows the full bar for the whole hold.
    if (zq::Image* bar = m_ImageLoading.Get()) bar->SetFillAmount(1);
    co_await Yielders::Get(1.5f);
    asyncLoad->AllowActivation();
}

// Both arguments are ignored: whichever scene is reported, the screen hides. The object itself
// stays until OnDisappearAnimationDone destroys it.
void PopupLoading::OnSceneLoaded(zq::Scene&, zq::SceneLoadMode) {
    zq::Log::Info("Change Scene Success");
    Object().SetActive(false);
}

void PopupLoading::OnDisappearAnimationDone() { Object().Destroy(); }

}  // namespace game
