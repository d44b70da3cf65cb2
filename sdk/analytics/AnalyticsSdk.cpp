/*
 * Turns events and user properties into JSON objects that go first to the trace and then, through
 * Append, to the log file. The LogEvent overloads all funnel into Record, and SetUserProperty
 * takes the same steps with its own line shape. The failure switch is tested first, so a call that
 * throws leaves neither a trace nor a line.
 */
#include "sdk/analytics/AnalyticsSdk.h"

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/core/ServiceConfig.h"

namespace sdk {

AnalyticsParameter::AnalyticsParameter(std::string name, int64_t value)
    : m_Name(std::move(name)), m_Value(std::to_string(value)) {}

// The shortest text that reads back as the same double: 2.5, 20, 0.1.
AnalyticsParameter::AnalyticsParameter(std::string name, double value)
    : m_Name(std::move(name)), m_Value(fmt::format("{}", value)) {}

AnalyticsSdk& AnalyticsSdk::Get() { return zq::Engine::Current().System<AnalyticsSdk>(); }

void AnalyticsSdk::ThrowIfFailing() const {
    const ServiceConfig& c = ServiceConfig::Get();
    if (c.Flag("analytics.fail", false))
        throw AnalyticsError(c.Text("analytics.fail_text", "analytics service unavailable"));
}

void AnalyticsSdk::LogEvent(std::string_view name) { Record(name, {}); }

void AnalyticsSdk::LogEvent(std::string_view name, std::string_view parameterName, int64_t value) {
    Record(name, {AnalyticsParameter(std::string(parameterName), value)});
}

void AnalyticsSdk::LogEvent(std::string_view name, std::string_view parameterName, double value) {
    Record(name, {AnalyticsParameter(std::string(parameterName), value)});
}

void AnalyticsSdk::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    Record(name, parameters);
}

void AnalyticsSdk::SetUserProperty(std::string_view name, std::string_view value) {
    ThrowIfFailing();
    zq::Trace::Emit("analytics.property", {{"name", std::string(name)}, {"value", std::string(value)}});
    Append({{"property", std::string(name)}, {"value", std::string(value)}});
}

void AnalyticsSdk::Record(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    ThrowIfFailing();
    nlohmann::json params = nlohmann::json::object();
    // A name given twice keeps its last value; with no parameters the event still carries an empty
    // object.
    for (auto& p : parameters) params[p.Name()] = p.Value();
    zq::Trace::Emit("analytics", {{"name", std::string(name)}, {"params", params}});
    Append({{"name", std::string(name)}, {"params", params}});
}

void AnalyticsSdk::Append(const nlohmann::json& line) {
    zq::Engine& engine = zq::Engine::Current();
    const auto& dir = engine.Config().dataDir;
    // Only the file is given up here; the callers have already written the trace.
    if (dir.empty() || engine.Settings().IsReadOnly()) return;
    if (!m_Log) m_Log = std::make_unique<zq::files::LineLog>(dir / "analytics.jsonl", kLogCap);
    std::string why;
    // Indent -1 keeps the object on one line, as the log needs. Invalid UTF-8 is replaced, since
    // the default handler would throw and the event would be lost.
    const bool ok = m_Log->Append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), why);
    if (const uint64_t dropped = m_Log->DroppedTail(); dropped && !m_ToldDroppedTail) {
        m_ToldDroppedTail = true;
        zq::Log::Error("analytics.jsonl in the data dir ended in a line cut short; that part (" +
                       std::to_string(dropped) + " bytes) was dropped");
    }
    // A failed write is logged and not thrown, so the caller carries on without this event.
    if (!ok) zq::Log::Error("analytics.jsonl in the data dir: an event was not recorded (" + why + ")");
}

}  // namespace sdk
