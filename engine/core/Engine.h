#pragma once
// The engine: scenes, the behaviours in play, routines, game time and the frame step.
//
// Step(dt) runs one frame, in this order (a change to it is a design change; tests pin it):
//   1. scene activations that were allowed, then input
//   2. fixed steps at 0.02 s for the accumulated game time: systems (physics and its contact
//      callbacks), then fixed-step behaviours
//   3. first starts, then per-frame behaviours in creation order
//   4. routines whose timed waits have run out
//   5. animators and tweens (systems)
//   6. late per-frame behaviours, then late systems
//   7. drawing (systems)
//   8. end-of-frame waits
//   9. reclaiming destroyed objects, then the systems' step end
// Game time is frame duration × time scale; at time scale 0 everything in game time stands still
// while input keeps working. Unscaled time runs on the device's frames whatever the scale: the
// interface (animators marked m_UnscaledTime, realtime waits) keeps moving on it while the game
// stands.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/input/Input.h"
#include "engine/log/Trace.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"

namespace zq {

class Templates;
class StoredSettings;

// Engine-wide services that take part in the frame (physics, animation, interface, drawing).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnInput() {}
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnAnimate(float /*dt*/) {}
    virtual void OnLateFrame() {}
    virtual void OnDraw() {}
    // After everything else of the frame step (writers that gather a frame's changes flush here).
    virtual void OnStepEnd() {}
    virtual void OnSceneObjectDestroyed(SceneObject&) {}

    // The phases a system type overrides; the engine calls a system only in those (most systems
    // take part in one or two of the seven).
    enum Phase : uint8_t { kInput, kFixedStep, kAnimate, kLateFrame, kDraw, kStepEnd, kObjectDestroyed, kPhaseCount };
    template <class T>
    static constexpr uint8_t PhasesOf() {
        uint8_t phases = 0;
        auto mark = [&](bool overridden, Phase p) {
            if (overridden) phases |= static_cast<uint8_t>(1u << p);
        };
        mark(!std::is_same_v<decltype(&T::OnInput), void (EngineSystem::*)()>, kInput);
        mark(!std::is_same_v<decltype(&T::OnFixedStep), void (EngineSystem::*)(float)>, kFixedStep);
        mark(!std::is_same_v<decltype(&T::OnAnimate), void (EngineSystem::*)(float)>, kAnimate);
        mark(!std::is_same_v<decltype(&T::OnLateFrame), void (EngineSystem::*)()>, kLateFrame);
        mark(!std::is_same_v<decltype(&T::OnDraw), void (EngineSystem::*)()>, kDraw);
        mark(!std::is_same_v<decltype(&T::OnStepEnd), void (EngineSystem::*)()>, kStepEnd);
        mark(!std::is_same_v<decltype(&T::OnSceneObjectDestroyed), void (EngineSystem::*)(SceneObject&)>,
             kObjectDestroyed);
        return phases;
    }
};

struct EngineConfig {
    std::filesystem::path assetsDir = "assets";
    std::filesystem::path dataDir;            // stored settings; empty keeps them in memory
    std::string version = ZQ_VERSION_STRING;  // the project's version, set by the build
    std::string platform = "headless";
};

class Engine {
public:
    static constexpr float kFixedStep = 0.02f;

    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // One frame of `dt` seconds of device time.
    void Step(float dt);
    uint64_t FrameCount() const { return m_Frame; }

    // Time.
    float FrameDuration() const { return m_FrameDuration; }  // scaled; the fixed step inside fixed steps
    float UnscaledFrameDuration() const { return m_UnscaledDuration; }
    float TimeScale() const { return m_TimeScale; }
    void SetTimeScale(float scale) { m_TimeScale = scale; }
    double GameTime() const { return m_GameTime; }
    double UnscaledTime() const { return m_UnscaledTime; }

    // Scenes.
    Scene& ActiveScene();
    Scene& PersistentScene() { return *m_Persistent; }
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return m_Scenes; }
    // Loads and activates a scene at once; false (and a log line) when its file is bad.
    bool LoadScene(const std::string& name, SceneLoadMode mode = SceneLoadMode::Single);
    std::shared_ptr<SceneLoad> LoadSceneInBackground(const std::string& name,
                                                     SceneLoadMode mode = SceneLoadMode::Additive);
    using SceneLoadedFn = std::function<void(Scene&, SceneLoadMode)>;
    void OnSceneLoaded(const Tracked* listener, SceneLoadedFn fn);
    SceneObject* Find(std::string_view name) const;  // in any loaded scene

    // Runs `fn` at the start of the next frame (before input).
    void RunNextFrame(Callback fn) { m_NextFrame.push_back(std::move(fn)); }

    // Parts of the engine.
    Input& GetInput() { return m_Input; }
    Trace& GetTrace() { return m_Trace; }
    RoutineScheduler& Routines() { return m_Routines; }
    Templates& GetTemplates() { return *m_Templates; }
    StoredSettings& Settings() { return *m_Settings; }
    const EngineConfig& Config() const { return m_Config; }

    // Each system type is numbered the first time any engine asks for it, so that finding one is
    // an index into the engine's table (the animation and interface systems are asked for many
    // times a frame), not a hash of the type's name.
    template <class T>
    T& System() {
        const size_t slot = SystemSlot<T>();
        if (slot < m_SystemBySlot.size() && m_SystemBySlot[slot]) return static_cast<T&>(*m_SystemBySlot[slot]);
        auto sys = std::make_unique<T>();
        T& ref = *sys;
        if (slot >= m_SystemBySlot.size()) m_SystemBySlot.resize(slot + 1, nullptr);
        m_SystemBySlot[slot] = sys.get();
        constexpr uint8_t phases = EngineSystem::PhasesOf<T>();
        for (int p = 0; p < EngineSystem::kPhaseCount; ++p)
            if (phases & (1u << p)) m_SystemsIn[p].push_back(sys.get());
        m_Systems.push_back(std::move(sys));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        const size_t slot = SystemSlot<T>();
        return slot < m_SystemBySlot.size() ? static_cast<T*>(m_SystemBySlot[slot]) : nullptr;
    }

    size_t LiveBehaviourCount() const { return m_LiveBehaviours; }

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class Templates;
    friend class Template;

    void Register(Behaviour& b);
    void Attach(SceneObject& root, Scene& scene, SceneObject* parent);
    void RunCreation(SceneObject& object);
    void SetBehaviourActive(Behaviour& b, bool active);
    void Destroy(SceneObject& object);
    void Reclaim();
    void ActivateLoads();
    void InstantiateScene(const class Template& tpl, Scene& scene);
    void FlushStarts();
    Scene& SceneBeingFilled();

    EngineConfig m_Config;
    Trace m_Trace;
    Input m_Input;
    RoutineScheduler m_Routines;
    std::unique_ptr<Templates> m_Templates;
    std::unique_ptr<StoredSettings> m_Settings;

    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::unique_ptr<Scene> m_Persistent;
    Scene* m_Filling = nullptr;  // the scene whose objects are being created
    std::vector<std::shared_ptr<SceneLoad>> m_Loads;
    struct SceneLoadedListener {
        HandleId target;
        bool bound;
        SceneLoadedFn fn;
    };
    std::vector<SceneLoadedListener> m_SceneLoaded;

    std::vector<Behaviour*> m_Behaviours;  // creation order; null where destroyed, compacted by Reclaim
    // Those of them with a fixed-step, per-frame or late per-frame call, in creation order; the
    // destroyed stay until Reclaim.
    std::vector<Behaviour*> m_FixedStepping, m_Framing, m_LateFraming;
    std::vector<Behaviour*> m_PendingStart;
    size_t m_LiveBehaviours = 0;
    std::vector<std::unique_ptr<SceneObject>> m_Graveyard;
    std::vector<Callback> m_NextFrame;

    std::vector<std::unique_ptr<EngineSystem>> m_Systems;
    std::vector<EngineSystem*> m_SystemBySlot;  // by SystemSlot<T>(); null where not made
    // By phase, those that take part in it, in creation order.
    std::vector<EngineSystem*> m_SystemsIn[EngineSystem::kPhaseCount];

    // Systems made while a phase runs join it at once, as they join the end of the list.
    template <class F>
    void RunSystems(EngineSystem::Phase phase, F&& call) {
        const auto& list = m_SystemsIn[phase];
        for (size_t i = 0; i < list.size(); ++i) call(*list[i]);
    }

    static size_t NextSystemSlot();
    template <class T>
    static size_t SystemSlot() {
        static const size_t slot = NextSystemSlot();
        return slot;
    }

    uint64_t m_Frame = 0;
    double m_GameTime = 0;
    double m_UnscaledTime = 0;
    double m_FixedAccumulator = 0;
    float m_FrameDuration = 0;
    float m_UnscaledDuration = 0;
    float m_TimeScale = 1;
};

// Game time, as behaviours read it.
struct Time {
    static float FrameDuration() { return Engine::Current().FrameDuration(); }
    static float TimeScale() { return Engine::Current().TimeScale(); }
    static void SetTimeScale(float s) { Engine::Current().SetTimeScale(s); }
    static double GameTime() { return Engine::Current().GameTime(); }
    static float UnscaledFrameDuration() { return Engine::Current().UnscaledFrameDuration(); }
    static double UnscaledTime() { return Engine::Current().UnscaledTime(); }
    static uint64_t FrameCount() { return Engine::Current().FrameCount(); }
};

}  // namespace zq
