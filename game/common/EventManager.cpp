#include "game/common/EventManager.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneObject.h"

namespace game {

ZQ_REGISTER_BEHAVIOUR(EventManager);

void EventManager::OnCreate() {
    if (m_Instance) {
        Object().Destroy();
        return;
    }
    m_Instance = this;
    Init();
    Object().SurviveSceneLoads();
}

void EventManager::Init() {
    if (!eventDictionary) eventDictionary = std::make_unique<std::map<std::string, MulticastEvent, std::less<>>>();
}

void EventManager::StartListening(const std::string& eventName, zq::Callback listener) {
    EventManager* bus = Instance();
    if (!bus) return;  // registrations made before the bus exists are lost
    bus->Init();
    (*bus->eventDictionary)[eventName].push_back(std::move(listener));
}

void EventManager::StopListening(const std::string& eventName, const zq::Callback& listener) {
    EventManager* bus = Instance();
    if (!bus || !bus->eventDictionary) return;
    auto it = bus->eventDictionary->find(eventName);
    if (it == bus->eventDictionary->end()) return;
    auto& list = it->second;
    // Like removing a delegate: the last matching registration goes.
    for (auto r = list.rbegin(); r != list.rend(); ++r)
        if (r->SameAs(listener)) {
            list.erase(std::next(r).base());
            return;
        }
}

void EventManager::TriggerEvent(const std::string& eventName) {
    EventManager* bus = Instance();
    if (!bus || !bus->eventDictionary) return;
    auto it = bus->eventDictionary->find(eventName);
    if (it == bus->eventDictionary->end()) return;
    // The listeners as they stand now: one added while the event runs waits for the next one.
    const MulticastEvent listeners = it->second;
    for (auto& l : listeners) l();
}

void EventManager::AddEventNextFrame(zq::Callback listener) {
    if (EventManager* bus = Instance()) {
        bus->eventStack.push_back(MulticastEvent{std::move(listener)});
        return;
    }
    // Without a bus the action still runs at the start of the next frame rather than being lost:
    // the callers are advert completions such as a paid rescue.
    if (auto* engine = zq::Engine::CurrentOrNull()) engine->RunNextFrame(std::move(listener));
}

void EventManager::OnFrame() {
    // Served first in, first out; an action queued by an action runs in this same step.
    while (!eventStack.empty()) {
        MulticastEvent front = std::move(eventStack.front());
        eventStack.pop_front();
        for (auto& l : front) l();
        if (!IsAlive()) return;
    }
}

size_t EventManager::ListenerCount(const std::string& eventName) const {
    if (!eventDictionary) return 0;
    auto it = eventDictionary->find(eventName);
    return it == eventDictionary->end() ? 0 : it->second.size();
}

}  // namespace game
