#pragma once
// The trace: every observable output of the game, one JSON object per event, stamped with the
// frame number and the game time since start. Sinks receive finished lines; headless mode writes
// them to a file, tests keep them in memory. Text in an event is always well-formed UTF-8: text
// from outside (a script's service value, a file name in a log line) is mended on its way in, so
// no sink and no reader of the recorded events meets bytes the JSON writer refuses.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zq {

using Json = nlohmann::json;

class Trace {
public:
    using Sink = std::function<void(const Json& event)>;

    // Emits through the current engine's trace; without an engine the event is dropped.
    static void Emit(std::string_view event, Json fields = Json::object());

    void Write(std::string_view event, Json fields);
    void AddSink(Sink sink) { m_Sinks.push_back(std::move(sink)); }
    void ClearSinks() { m_Sinks.clear(); }
    bool HasSinks() const { return !m_Sinks.empty(); }
    void SetClock(uint64_t frame, double gameTime) {
        m_Frame = frame;
        m_GameTime = gameTime;
    }

private:
    std::vector<Sink> m_Sinks;
    uint64_t m_Frame = 0;
    double m_GameTime = 0;
};

// An event as one line of JSON Lines text; never throws.
std::string TraceLine(const Json& event);

// Keeps every event in memory, for tests and for the headless player's `until`.
class TraceRecorder {
public:
    void Attach(Trace& trace);
    const std::vector<Json>& Events() const { return m_Events; }
    // Events named `event` whose fields include every pair of `match`.
    std::vector<Json> Find(std::string_view event, const Json& match = Json::object()) const;
    size_t Count(std::string_view event, const Json& match = Json::object()) const;
    void Clear() { m_Events.clear(); }
    static bool Matches(const Json& e, std::string_view event, const Json& match);

private:
    std::vector<Json> m_Events;
};

}  // namespace zq
