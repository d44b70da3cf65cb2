#include "engine/log/Trace.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Number.h"
#include "engine/core/Utf8.h"

namespace zq {

namespace {

// Replaces malformed UTF-8 in every string and key of `j`.
void MendText(Json& j) {
    if (j.is_string()) {
        auto& s = j.get_ref<std::string&>();
        if (!IsValidUtf8(s)) s = ToValidUtf8(s);
    } else if (j.is_array()) {
        for (auto& v : j) MendText(v);
    } else if (j.is_object()) {
        bool keysValid = true;
        for (auto& [k, v] : j.items()) {
            keysValid = keysValid && IsValidUtf8(k);
            MendText(v);
        }
        if (!keysValid) {
            Json mended = Json::object();
            for (auto& [k, v] : j.items()) mended[ToValidUtf8(k)] = std::move(v);
            j = std::move(mended);
        }
    }
}

}  // namespace

void Trace::Emit(std::string_view event, Json fields) {
    if (Engine* e = Engine::CurrentOrNull()) e->GetTrace().Write(event, std::move(fields));
}

void Trace::Write(std::string_view event, Json fields) {
    if (m_Sinks.empty()) return;
    // The event's own fields become the line, stamped where they do not say otherwise (a field of
    // the same name wins, as it always has); building a new object and moving every field into it
    // cost a fresh node and key per field.
    Json line = fields.is_object() ? std::move(fields) : Json::object();
    line.emplace("frame", m_Frame);
    line.emplace("t", std::round(m_GameTime * 1000.0) / 1000.0);
    line.emplace("event", event);
    MendText(line);
    for (auto& sink : m_Sinks) sink(line);
}

std::string TraceLine(const Json& event) { return event.dump(-1, ' ', false, Json::error_handler_t::replace); }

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
            // Positions and the like are floats in the game: 80.4 is traced as 80.4000015, further
            // from 80.4 than any fixed tolerance that still tells 0.1 from 0.1000001. A value
            // matches when it is the float the script's number stands for.
            double wanted = 0;
            if (f->is_number() && ParseDouble(text, wanted)) {
                const double got = f->get<double>();
                if (std::abs(got - wanted) < 1e-6 || static_cast<float>(got) == static_cast<float>(wanted)) continue;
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
