/*
 * Runs the frame step and takes behaviours through their lives. Attach links a built tree into a
 * scene, Register puts its behaviours on the lists that Step walks, and RunCreation makes the
 * first calls; starts then wait in m_PendingStart for FlushStarts. Destroy tells the behaviours
 * and marks them dead, but those lists still hold raw pointers, so the memory stays in the
 * graveyard until Reclaim has dropped them. Callbacks may create, destroy or load, hence the
 * repeated checks of m_Live, m_Started and m_EnabledCalled.
 */
#include "engine/core/Engine.h"

#include <atomic>
#include <cassert>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/scene/Template.h"
#include "engine/storage/StoredSettings.h"

namespace zq {

namespace {
Engine* g_Current = nullptr;
std::atomic<size_t> g_SystemSlots{0};
}  // namespace

Engine& Engine::Current() {
    assert(g_Current && "no engine exists");
    return *g_Current;
}
Engine* Engine::CurrentOrNull() { return g_Current; }

size_t Engine::NextSystemSlot() { return g_SystemSlots.fetch_add(1); }

Engine::Engine(EngineConfig config) : m_Config(std::move(config)) {
    assert(!g_Current && "one engine at a time");
    // Set before the parts below are built, so that code they run can already call Current().
    g_Current = this;
    m_Templates = std::make_unique<Templates>(m_Config.assetsDir);
    m_Settings = std::make_unique<StoredSettings>();
    if (!m_Config.dataDir.empty()) m_Settings->Open(m_Config.dataDir / "settings.db");
    m_Persistent = std::make_unique<Scene>("SurvivesSceneLoads");
    m_Behaviours.reserve(4096);
    m_PendingStart.reserve(1024);
}

Engine::~Engine() {
    // Nobody observes a teardown, and the sinks may belong to objects already gone.
    m_Trace.ClearSinks();
    // Tear everything down while the engine still answers Current(): behaviours are told first.
    for (auto& s : m_Scenes)
        while (s->RootCount()) Destroy(*s->RootAt(s->RootCount() - 1));
    while (m_Persistent->RootCount()) Destroy(*m_Persistent->RootAt(m_Persistent->RootCount() - 1));
    Reclaim();
    for (auto& list : m_SystemsIn) list.clear();
    m_Systems.clear();
    m_SystemBySlot.clear();
    g_Current = nullptr;
}

Scene& Engine::ActiveScene() {
    if (m_Scenes.empty()) m_Scenes.push_back(std::make_unique<Scene>("Untitled"));
    return *m_Scenes.back();
}

Scene& Engine::SceneBeingFilled() { return m_Filling ? *m_Filling : ActiveScene(); }

SceneObject* Engine::Find(std::string_view name) const {
    for (auto& s : m_Scenes)
        if (SceneObject* o = s->Find(name)) return o;
    return m_Persistent->Find(name);
}

void Engine::OnSceneLoaded(const Tracked* listener, SceneLoadedFn fn) {
    m_SceneLoaded.push_back({listener ? listener->Handle() : HandleId{}, listener != nullptr, std::move(fn)});
}

// ---- objects in play --------------------------------------------------------------------------

void Engine::Register(Behaviour& b) {
    b.m_Live = true;
    // Its place in m_Behaviours, so that Destroy can blank the entry without a search; Reclaim
    // rewrites it when entries move.
    b.m_Index = static_cast<uint32_t>(m_Behaviours.size());
    m_Behaviours.push_back(&b);
    if (b.m_Hooks & Behaviour::kFixedStepHook) m_FixedStepping.push_back(&b);
    if (b.m_Hooks & Behaviour::kFrameHook) m_Framing.push_back(&b);
    if (b.m_Hooks & Behaviour::kLateFrameHook) m_LateFraming.push_back(&b);
    ++m_LiveBehaviours;
}

void Engine::Attach(SceneObject& root, Scene& scene, SceneObject* parent) {
    // Link first, then compute active flags while the tree is still out of play, so that the
    // creation calls below run once each, parents before children.
    root.m_Parent = parent;
    if (parent) parent->m_Children.emplace_back(&root);
    else scene.m_Roots.emplace_back(&root);
    root.RefreshActive(parent ? parent->m_ActiveInHierarchy : true);
    root.EnterPlay(parent ? parent->m_Scene : &scene);
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& b : o->m_Behaviours) Register(*b);
        // Pushed last to first, so they come off first to last: a root with children A and B, and
        // a1 under A, registers as root, A, a1, B. The frame lists call them in this order.
        for (auto it = o->m_Children.rbegin(); it != o->m_Children.rend(); ++it) stack.push_back(it->get());
    }
    // Waits until the whole tree is registered, because SetBehaviourActive ignores a behaviour
    // that is not live.
    RunCreation(root);
}

void Engine::RunCreation(SceneObject& object) {
    if (object.m_Destroyed || !object.m_ActiveInHierarchy) return;
    for (size_t i = 0; i < object.m_Behaviours.size(); ++i) {
        if (object.m_Destroyed) return;
        SetBehaviourActive(*object.m_Behaviours[i], true);
    }
    for (size_t i = 0; i < object.m_Children.size(); ++i) RunCreation(*object.m_Children[i]);
}

// A repeated call with the same value repeats no callback: m_Created limits OnCreate to once, and
// m_EnabledCalled pairs each OnEnable with one OnDisable. The flags change before the callback
// runs, so a call from inside it does not recurse. A disabled behaviour on an active object still
// gets its OnCreate.
void Engine::SetBehaviourActive(Behaviour& b, bool active) {
    if (!b.m_Live) return;
    if (active) {
        if (!b.m_Created) {
            b.m_Created = true;
            b.OnCreate();
            if (!b.m_Live) return;
        }
        if (b.m_Enabled && !b.m_EnabledCalled && b.m_Object->m_ActiveInHierarchy) {
            b.m_EnabledCalled = true;
            b.OnEnable();
            if (b.m_Live && !b.m_Started) m_PendingStart.push_back(&b);
        }
        return;
    }
    if (b.m_EnabledCalled) {
        b.m_EnabledCalled = false;
        b.OnDisable();
    }
    m_Routines.StopAll(b.Handle());
}

void Engine::Destroy(SceneObject& object) {
    if (object.m_Destroyed) return;
    // Everything below leaves play at once; callbacks that run now see it as destroyed.
    std::vector<SceneObject*> subtree;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->m_Destroyed = true;
        subtree.push_back(o);
        for (auto& c : o->m_Children) stack.push_back(c.get());
    }
    // Backwards, so that children are told before their parents: R with children A and B, and a1
    // under A, is gathered as R, B, A, a1 and told as a1, A, B, R.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* o = *it;
        RunSystems(EngineSystem::kObjectDestroyed, [&](EngineSystem& s) { s.OnSceneObjectDestroyed(*o); });
        for (auto& bp : o->m_Behaviours) {
            Behaviour& b = *bp;
            if (!b.m_Live) continue;
            m_Routines.StopAll(b.Handle());
            if (b.m_EnabledCalled) {
                b.m_EnabledCalled = false;
                b.OnDisable();
            }
            if (b.m_Created) b.OnDestroy();
            // A second time, for routines that OnDisable or OnDestroy started.
            m_Routines.StopAll(b.Handle());
            b.m_Live = false;
            // Blanked rather than erased, which would shift the entries behind it and make their
            // m_Index wrong.
            m_Behaviours[b.m_Index] = nullptr;
            --m_LiveBehaviours;
            b.ReleaseHandle();
        }
    }
    // Object handles go last, so that references to the tree's objects still resolve during the
    // callbacks above.
    for (SceneObject* o : subtree) o->ReleaseHandle();

    // Unlink; the memory waits in the graveyard until the frame step is over.
    std::unique_ptr<SceneObject> owned;
    auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == &object) {
                owned = std::move(*it);
                list.erase(it);
                return;
            }
    };
    // Only the top is unlinked; its descendants stay owned by their parents and are freed with it.
    if (object.m_Parent) take(object.m_Parent->m_Children);
    else if (object.m_Scene) take(object.m_Scene->m_Roots);
    if (owned) m_Graveyard.push_back(std::move(owned));
}

void Engine::Reclaim() {
    if (m_Graveyard.empty()) return;
    // The lists are pruned before the graveyard is cleared, because m_Live is read from the very
    // memory that clearing frees.
    std::erase_if(m_PendingStart, [](Behaviour* b) { return !b->m_Live; });
    for (auto* list : {&m_FixedStepping, &m_Framing, &m_LateFraming})
        std::erase_if(*list, [](Behaviour* b) { return !b->m_Live; });
    m_Graveyard.clear();
    // Compact the creation-ordered list; the order of the living is kept.
    size_t w = 0;
    for (size_t r = 0; r < m_Behaviours.size(); ++r) {
        if (!m_Behaviours[r]) continue;
        m_Behaviours[r]->m_Index = static_cast<uint32_t>(w);
        m_Behaviours[w++] = m_Behaviours[r];
    }
    m_Behaviours.resize(w);
}

// ---- scenes -----------------------------------------------------------------------------------

void Engine::InstantiateScene(const Template& tpl, Scene& scene) {
    // Put back afterwards, because a creation callback may load another scene and so fill it
    // inside this call.
    Scene* previous = m_Filling;
    m_Filling = &scene;
    auto roots = tpl.Build(nullptr);
    for (auto& r : roots) Attach(*r.release(), scene, nullptr);
    m_Filling = previous;
}

bool Engine::LoadScene(const std::string& name, SceneLoadMode mode) {
    // Read before the old scenes are torn down, so a file that fails to load leaves them in play.
    const auto& result = m_Templates->Load("Scenes/" + name);
    if (!result) {
        Log::Error("cannot load scene " + name + ":\n" + result.ErrorText());
        return false;
    }
    if (mode == SceneLoadMode::Single) {
        for (auto& s : m_Scenes)
            while (s->RootCount()) Destroy(*s->RootAt(s->RootCount() - 1));
        m_Scenes.clear();
    }
    m_Scenes.push_back(std::make_unique<Scene>(name));
    Scene& scene = *m_Scenes.back();
    InstantiateScene(*result.value, scene);
    // Listeners run after the new objects' OnCreate and OnEnable but before their OnStart, which
    // waits for FlushStarts. The size is read each time, so a listener added by another is told of
    // this scene too.
    for (size_t i = 0; i < m_SceneLoaded.size(); ++i) {
        auto& l = m_SceneLoaded[i];
        if (l.bound && !HandleTable::Get().Resolve(l.target)) continue;
        // Copied, since the call may add a listener, and the growing vector would move the one
        // being run.
        auto fn = l.fn;
        fn(scene, mode);
    }
    return true;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneInBackground(const std::string& name, SceneLoadMode mode) {
    auto load = std::make_shared<SceneLoad>();
    load->m_SceneName = name;
    load->m_Mode = mode;
    m_Loads.push_back(load);
    return load;
}

void Engine::ActivateLoads() {
    for (size_t i = 0; i < m_Loads.size(); ++i) {
        auto load = m_Loads[i];
        if (load->m_Done || load->m_Failed) continue;
        if (!load->m_Template) {
            const auto& result = m_Templates->Load("Scenes/" + load->m_SceneName);
            if (!result) {
                load->m_Failed = true;
                Log::Error("cannot load scene " + load->m_SceneName + ":\n" + result.ErrorText());
                continue;
            }
            // Reading and activating take separate passes: a load asked for in frame 10's OnFrame
            // is read in frame 11 and activated in frame 12 at the earliest.
            load->m_Template = result.value;
            load->m_Progress = 0.9f;  // read; activation waits for permission
            continue;
        }
        if (!load->m_AllowActivation) continue;
        load->m_Progress = 1.0f;
        load->m_Done = true;
        LoadScene(load->m_SceneName, load->m_Mode);
    }
    std::erase_if(m_Loads, [](auto& l) { return l->m_Done || l->m_Failed; });
}

// ---- the frame --------------------------------------------------------------------------------

void Engine::FlushStarts() {
    // Starts may create objects whose own starts join the list; they run in this same flush.
    for (size_t i = 0; i < m_PendingStart.size(); ++i) {
        Behaviour* b = m_PendingStart[i];
        // A behaviour switched off and on again before its start is listed twice, and m_Started
        // stops the second entry. One that is off now stays listed until a flush finds it enabled.
        if (!b->m_Live || b->m_Started || !b->m_EnabledCalled) continue;
        b->m_Started = true;
        b->OnStart();
    }
    std::erase_if(m_PendingStart, [](Behaviour* b) { return !b->m_Live || b->m_Started; });
}

void Engine::Step(float dt) {
    ++m_Frame;
    m_UnscaledDuration = dt;
    const float scaled = dt * m_TimeScale;
    m_GameTime += scaled;
    m_UnscaledTime += dt;
    m_Trace.SetClock(m_Frame, m_GameTime);
    m_Routines.SetClock(m_Frame, m_GameTime, m_UnscaledTime);

    // 1. scene activations, next-frame actions, input
    ActivateLoads();
    if (!m_NextFrame.empty()) {
        // Moved out first, so an action that calls RunNextFrame queues for the following frame and
        // does not extend this loop.
        auto actions = std::move(m_NextFrame);
        m_NextFrame.clear();
        for (auto& a : actions) a();
    }
    m_Input.BeginFrame();
    RunSystems(EngineSystem::kInput, [&](EngineSystem& s) { s.OnInput(); });

    // 2. fixed steps
    m_FixedAccumulator += scaled;
    // Whole steps are taken and the rest carried over: at time scale 1, a dt of 0.05 runs two
    // steps and leaves 0.01, and another 0.05 makes 0.06 and runs three. The tolerance keeps a sum
    // that rounding left just under a step from waiting a frame.
    while (m_FixedAccumulator >= kFixedStep - 1e-6) {
        m_FixedAccumulator -= kFixedStep;
        m_FrameDuration = kFixedStep;
        // Inside the loop, so an object made in one fixed step is started before the next.
        FlushStarts();
        RunSystems(EngineSystem::kFixedStep, [&](EngineSystem& s) { s.OnFixedStep(kFixedStep); });
        // The count is taken beforehand, so behaviours registered during the walk wait for the
        // next one. Destroyed ones stay listed until Reclaim, so the list does not shrink under
        // the walk.
        for (size_t i = 0, n = m_FixedStepping.size(); i < n; ++i) {
            Behaviour* b = m_FixedStepping[i];
            if (b->m_Live && b->m_Started && b->m_EnabledCalled) b->OnFixedStep();
        }
    }
    m_FrameDuration = scaled;

    // 3. per-frame behaviours
    FlushStarts();
    for (size_t i = 0, n = m_Framing.size(); i < n; ++i) {
        Behaviour* b = m_Framing[i];
        if (b->m_Live && b->m_Started && b->m_EnabledCalled) b->OnFrame();
    }

    // 4. routines
    m_Routines.ResumeTimed(m_Frame, m_GameTime, m_UnscaledTime);

    // 5. animators and tweens
    RunSystems(EngineSystem::kAnimate, [&](EngineSystem& s) { s.OnAnimate(scaled); });

    // 6. late per-frame
    for (size_t i = 0, n = m_LateFraming.size(); i < n; ++i) {
        // A behaviour created during this frame's OnFrame calls is already listed but not started,
        // so its first late call comes no sooner than the next frame.
        Behaviour* b = m_LateFraming[i];
        if (b->m_Live && b->m_Started && b->m_EnabledCalled) b->OnLateFrame();
    }
    RunSystems(EngineSystem::kLateFrame, [&](EngineSystem& s) { s.OnLateFrame(); });

    // 7. drawing
    RunSystems(EngineSystem::kDraw, [&](EngineSystem& s) { s.OnDraw(); });

    // 8. end-of-frame waits
    m_Routines.ResumeEndOfFrame(m_Frame);

    // 9. safe point
    Reclaim();
    RunSystems(EngineSystem::kStepEnd, [&](EngineSystem& s) { s.OnStepEnd(); });
}

}  // namespace zq
