#pragma once
// The plain text log. Every line also goes to the trace as a "log" event.

#include <string>
#include <string_view>

namespace zq {

class Log {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    // Also print lines to standard error (window mode and --verbose do).
    static void SetEcho(bool echo);
};

}  // namespace zq
