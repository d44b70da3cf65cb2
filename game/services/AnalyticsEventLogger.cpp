/*
 * Passes each call straight to the analytics SDK inside a try block, so a failed call returns to
 * the game like a successful one. Nothing is kept or retried: an event whose call throws is lost.
 * LogPurchase catches every exception, the other methods those derived from std::exception.
 */
#include "game/services/AnalyticsEventLogger.h"

#include <exception>

#include "engine/log/Log.h"

namespace game {

// The separate name keeps the header's template from calling itself: a LogEvent call with an
// int64_t value would pick that template again.
void AnalyticsEventLogger::LogIntegerEvent(const std::string& eventName, const std::string& parameterName,
                                           int64_t value) {
    try {
        sdk::AnalyticsSdk::Get().LogEvent(eventName, parameterName, value);
    } catch (const std::exception&) {
    }
}

void AnalyticsEventLogger::LogEvent(const std::string& eventName, const std::string& parameterName, double value) {
    try {
        sdk::AnalyticsSdk::Get().LogEvent(eventName, parameterName, value);
    } catch (const std::exception&) {
    }
}

void AnalyticsEventLogger::LogEvent(const std::string& eventName, const std::vector<sdk::AnalyticsParameter>& param) {
    try {
        sdk::AnalyticsSdk::Get().LogEvent(eventName, param);
    } catch (const std::exception& e) {
        zq::Log::Info(std::string("EX ") + e.what());
    }
}

void AnalyticsEventLogger::LogEvent(const std::string& eventName) {
    try {
        sdk::AnalyticsSdk::Get().LogEvent(eventName);
    } catch (const std::exception& e) {
        zq::Log::Info(std::string("EX ") + e.what());
    }
}

void AnalyticsEventLogger::SetUserProperty(const std::string& propertyName, const std::string& property) {
    try {
        sdk::AnalyticsSdk::Get().SetUserProperty(propertyName, property);
    } catch (const std::exception&) {
    }
}

void AnalyticsEventLogger::LogPurchase(double amount, const std::string& currencyCode) {
    try {
        // The amount goes out as given, with no conversion, so currencyCode has to name the
        // currency it is counted in.
        sdk::AnalyticsSdk::Get().LogEvent(sdk::AnalyticsSdk::kPurchaseEvent,
                                          {sdk::AnalyticsParameter(sdk::AnalyticsSdk::kCurrencyParameter, currencyCode),
                                           sdk::AnalyticsParameter(sdk::AnalyticsSdk::kValueParameter, amount)});
    } catch (...) {
    }
}

}  // namespace game
