#pragma once
// The interface as the game holds it: the main scene with the real layout, a small three-situation
// level built in place of the stored selection, and the application-wide objects it talks to (event
// bus, cloud start-up, ad manager and the service stand-ins). Frames run as the app's device loop
// runs them: the services' clocks move every device frame, the game steps only while no
// full-screen advert covers it. Taps go through the engine's input path, at a control's centre.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Trace.h"
#include "engine/scene/Template.h"
#include "engine/storage/StoredSettings.h"
#include "game/core/IngameManager.h"
#include "game/core/Level.h"
#include "game/ui/PanelIngame.h"
#include "tests/support/TestSupport.h"

namespace uigame {

inline constexpr double kFrame = 1.0 / 60.0;

struct UiWorld {
    // `services`: the stand-ins' configuration for this test (ads.*, cloud.*).
    explicit UiWorld(const zq::Json& services = zq::Json::object());
    ~UiWorld();

    // Stores `passed` (and `selected`, when given) as a previous run left them, then loads the
    // main scene and runs its first frame: the level is built and waits for the tap to start.
    void Boot(int passed = 0, std::optional<int> selected = std::nullopt);

    void DeviceFrame();
    void Run(double deviceSeconds);
    // Device frames until the trace shows `event` with `match` after the mark; its game time, or -1
    // (and a test failure) after `within` device seconds. The mark then moves past that event.
    // A tap puts the mark before its own frame, so what the tap did counts.
    double Until(const std::string& event, const zq::Json& match = zq::Json::object(), double within = 60);
    // Forgets everything traced so far for the next Until.
    void Mark() { mark = trace.Events().size(); }
    double UntilPopup(const std::string& name, bool shown = true) {
        return Until("popup", {{"name", name}, {"shown", shown}});
    }

    // Taps the centre of the named control in the next frame; the control the touch reached.
    std::string Tap(const std::string& control);
    bool OnScreen(const std::string& control);

    // Taps the start prompt and plays on until situation `situation` shows its options, taking the
    // right option of every situation before it.
    void StartAndReach(int situation);
    // The right option of the situation on screen, and its outcome.
    void PassCurrent();
    void FailCurrent();

    game::IngameManager* Manager() const { return game::IngameManager::Instance(); }
    game::PanelIngame* Panel() const { return Manager() ? Manager()->m_PanelIngame.Get() : nullptr; }
    game::Level* CurrentLevel() const { return Manager() ? Manager()->m_CurrentLevel.Get() : nullptr; }
    zq::StoredSettings& Settings() { return engine->Settings(); }
    double Now() const { return engine->GameTime(); }
    size_t Count(const std::string& event, const zq::Json& match = zq::Json::object()) const {
        return trace.Count(event, match);
    }

    zqtest::TempDir data;
    std::unique_ptr<zq::Engine> engine;
    zq::TraceRecorder trace;
    std::unique_ptr<zq::Template> level;
    size_t mark = 0;
};

}  // namespace uigame
