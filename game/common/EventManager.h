#pragma once
// The application-wide event bus: named events with listeners that run at once, and a queue of
// actions for the start of the next frame (how the advertising layer hands its completions over
// to the game's frame loop). Listeners are never removed by their owners; a listener whose object
// was destroyed is skipped, which is what lets levels be destroyed and rebuilt freely.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/scene/Behaviour.h"

namespace game {

class EventManager : public zq::Behaviour {
public:
    static EventManager* Instance() { return m_Instance.Get(); }

    static void StartListening(const std::string& eventName, zq::Callback listener);
    static void StopListening(const std::string& eventName, const zq::Callback& listener);
    static void TriggerEvent(const std::string& eventName);
    static void AddEventNextFrame(zq::Callback listener);

    void Init();

    void OnCreate() override;
    void OnFrame() override;

    size_t ListenerCount(const std::string& eventName) const;
    size_t QueuedCount() const { return eventStack.size(); }

private:
    using MulticastEvent = std::vector<zq::Callback>;
    static inline zq::Ref<EventManager> m_Instance;
    std::unique_ptr<std::map<std::string, MulticastEvent, std::less<>>> eventDictionary;
    std::deque<MulticastEvent> eventStack;
};

}  // namespace game
