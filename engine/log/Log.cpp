/*
 * Sends each line to the trace; errors are also printed every time, Info lines only while echo is
 * on.
 */
#include "engine/log/Log.h"

#include <atomic>
#include <cstdio>

#include "engine/log/Trace.h"

namespace zq {

namespace {
std::atomic<bool> g_Echo{false};
}

void Log::SetEcho(bool echo) { g_Echo = echo; }

void Log::Info(std::string_view text) {
    // A view need not end in a null, so its length bounds the print.
    if (g_Echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    Trace::Emit("log", {{"text", std::string(text)}});
}

void Log::Error(std::string_view text) {
    std::fprintf(stderr, "error: %.*s\n", static_cast<int>(text.size()), text.data());
    Trace::Emit("log", {{"text", std::string(text)}, {"level", "error"}});
}

}  // namespace zq
