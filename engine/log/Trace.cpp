#include "engine/log/Trace.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Engine.h"

namespace zq {

void Trace::Emit(std::string_view event, Json fields) {
    if (Engine* e = Engine::CurrentOrNull()) e->GetTrace().Write(event, std::move(fields));
}

void Trace::Write(std::string_view event, Json fields) {
    if (m_Sinks.empty()) return;
    Json line = Json::object();
    line["frame"] = m_Frame;
    line["t"] = std::round(m_GameTime * 1000.0) / 1000.0;
    line["event"] = event;
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = std::move(v);
    for (auto& sink : m_Sinks) sink(line);
}

void TraceRecorder::Attach(Trace& trace) {
    trace.AddSink([this](const Json& e) { m_Events.push_back(e); });
}

bool TraceRecorder::Matches(const Json& e, std::string_view event, const Json& match) {
    auto it = e.find("event");
    if (it == e.end() || it->get_ref<const std::string&>() != event) return false;
    for (auto& [k, v] : match.items()) {
        auto f = e.find(k);
        if (f == e.end()) return false;
        if (*f == v) continue;
        // Script values arrive as text: "2" matches 2 and 2.0, "-3" matches -3.0, "true" matches true.
        if (v.is_string() && !f->is_string()) {
            const std::string& text = v.get_ref<const std::string&>();
            if (f->dump() == text) continue;
            if (f->is_number()) {
                char* end = nullptr;
                const double wanted = std::strtod(text.c_str(), &end);
                if (end != text.c_str() && *end == '\0' && std::abs(f->get<double>() - wanted) < 1e-6) continue;
            }
        }
        return false;
    }
    return true;
}

std::vector<Json> TraceRecorder::Find(std::string_view event, const Json& match) const {
    std::vector<Json> out;
    for (auto& e : m_Events)
        if (Matches(e, event, match)) out.push_back(e);
    return out;
}

size_t TraceRecorder::Count(std::string_view event, const Json& match) const {
    size_t n = 0;
    for (auto& e : m_Events)
        if (Matches(e, event, match)) ++n;
    return n;
}

}  // namespace zq
