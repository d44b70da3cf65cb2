#pragma once
// The thin wrapper around the analytics SDK. It keeps the SDK's exceptions away from the game:
// the event-list and name-only forms write "EX " and the message to the log, the others drop them.

#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/analytics/AnalyticsSdk.h"

namespace game {

class AnalyticsEventLogger {
public:
    // Integer values of any width go through the SDK's integer form, never its double one.
    template <std::integral I>
    void LogEvent(const std::string& eventName, const std::string& parameterName, I value) {
        LogIntegerEvent(eventName, parameterName, static_cast<int64_t>(value));
    }
    void LogEvent(const std::string& eventName, const std::string& parameterName, double value);
    void LogEvent(const std::string& eventName, const std::vector<sdk::AnalyticsParameter>& param);
    void LogEvent(const std::string& eventName);
    void SetUserProperty(const std::string& propertyName, const std::string& property);
    void LogPurchase(double amount, const std::string& currencyCode);

private:
    void LogIntegerEvent(const std::string& eventName, const std::string& parameterName, int64_t value);
};

}  // namespace game
