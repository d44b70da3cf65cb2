#pragma once
// Stand-in for the analytics SDK. Every event goes to the trace as "analytics" {name, params}
// (params: parameter name to text value) and is appended to analytics.jsonl in the data dir, a
// whole line at a time; past 1 MiB the log is rotated (the full one becomes analytics.jsonl.1,
// replacing the one before), so it takes at most twice that. One per engine.
//
// Configuration:
//   analytics.fail       true: every call throws AnalyticsError, as a broken SDK would (false)
//   analytics.fail_text  the error's message ("analytics service unavailable")

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/storage/SafeFile.h"

namespace sdk {

struct AnalyticsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One parameter of an event: a name and a text, integer or floating value, kept as the text the
// service records.
class AnalyticsParameter {
public:
    AnalyticsParameter(std::string name, std::string value) : m_Name(std::move(name)), m_Value(std::move(value)) {}
    AnalyticsParameter(std::string name, const char* value) : AnalyticsParameter(std::move(name), std::string(value)) {}
    AnalyticsParameter(std::string name, int64_t value);
    AnalyticsParameter(std::string name, int value) : AnalyticsParameter(std::move(name), int64_t{value}) {}
    AnalyticsParameter(std::string name, double value);

    const std::string& Name() const { return m_Name; }
    const std::string& Value() const { return m_Value; }

private:
    std::string m_Name;
    std::string m_Value;
};

class AnalyticsSdk : public zq::EngineSystem {
public:
    // The service's standard purchase event and its currency and value parameters.
    static constexpr const char* kPurchaseEvent = "purchase";
    static constexpr const char* kCurrencyParameter = "currency";
    static constexpr const char* kValueParameter = "value";

    static AnalyticsSdk& Get();

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, std::string_view parameterName, int64_t value);
    void LogEvent(std::string_view name, std::string_view parameterName, double value);
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters);
    void SetUserProperty(std::string_view name, std::string_view value);

private:
    void Record(std::string_view name, const std::vector<AnalyticsParameter>& parameters);
    void Append(const nlohmann::json& line);
    void ThrowIfFailing() const;

    static constexpr uint64_t kLogCap = 1 << 20;
    std::unique_ptr<zq::files::LineLog> m_Log;
    bool m_ToldDroppedTail = false;
};

}  // namespace sdk
