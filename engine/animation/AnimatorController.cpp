#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/DataCache.h"

namespace zq {

const char* ParameterKindName(AnimatorParameterKind kind) {
    switch (kind) {
        case AnimatorParameterKind::Trigger: return "trigger";
        case AnimatorParameterKind::Bool: return "boolean";
        case AnimatorParameterKind::Float: return "float";
    }
    return "parameter";
}

int AnimatorController::FindParameter(std::string_view name) const {
    auto it = m_ParameterIndex.find(name);
    return it == m_ParameterIndex.end() ? -1 : it->second;
}

int AnimatorController::FindState(std::string_view name) const {
    auto it = m_StateIndex.find(name);
    return it == m_StateIndex.end() ? -1 : it->second;
}

bool BindStateBehaviour(StateBehaviour& b, const StateBehaviourDesc& desc, const std::string& file,
                        std::vector<AssetError>* errors) {
    BindContext ctx;
    ctx.file = file;
    ctx.errors = errors;
    ctx.resolve = [](std::string_view, std::string& error) -> SceneObject* {
        error = "a state behaviour cannot refer to scene objects: it belongs to the animator file, not to a scene";
        return nullptr;
    };
    bool ok = true;
    for (auto& [key, value] : desc.fields.items()) {
        const StateBehaviourField* f = desc.type->FindField(key);
        if (f) ok = f->bind(b, value, ctx, desc.path + "/" + PointerToken(key)) && ok;
    }
    return ok;
}

namespace {

bool IsComment(const std::string& key) { return key.rfind("//", 0) == 0; }

class Parser {
public:
    Parser(const std::string& file, std::vector<AssetError>& errors) : m_File(file), m_Errors(errors) {}

    void Fail(const std::string& path, std::string message) { m_Errors.push_back({m_File, path, std::move(message)}); }

    bool Number(const Json& j, const std::string& p, float& out) {
        if (!j.is_number()) return Fail(p, "expected a number, got " + JsonKind(j)), false;
        out = j.get<float>();
        if (!std::isfinite(out)) return Fail(p, "expected a finite number"), false;
        return true;
    }
    bool Bool(const Json& j, const std::string& p, bool& out) {
        if (!j.is_boolean()) return Fail(p, "expected a boolean, got " + JsonKind(j)), false;
        out = j.get<bool>();
        return true;
    }
    bool String(const Json& j, const std::string& p, std::string& out) {
        if (!j.is_string()) return Fail(p, "expected a string, got " + JsonKind(j)), false;
        out = j.get<std::string>();
        return true;
    }

    // A parameter name that must exist with the given kind.
    int Parameter(const AnimatorController& c, const Json& j, const std::string& p, AnimatorParameterKind kind) {
        std::string name;
        if (!String(j, p, name)) return -1;
        const int index = c.FindParameter(name);
        if (index < 0) {
            Fail(p, std::string("unknown ") + ParameterKindName(kind) + " \"" + name + "\": declare it under /parameters");
            return -1;
        }
        const AnimatorParameterKind actual = c.Parameters()[index].kind;
        if (actual != kind) {
            Fail(p, "\"" + name + "\" is a " + ParameterKindName(actual) + ", not a " + ParameterKindName(kind));
            return -1;
        }
        return index;
    }

    int State(const AnimatorController& c, const Json& j, const std::string& p) {
        std::string name;
        if (!String(j, p, name)) return -1;
        const int index = c.FindState(name);
        if (index < 0) Fail(p, "unknown state \"" + name + "\"");
        return index;
    }

private:
    const std::string& m_File;
    std::vector<AssetError>& m_Errors;
};

}  // namespace

std::unique_ptr<AnimatorController> AnimatorController::Parse(const Json& json, const std::string& file,
                                                              std::vector<AssetError>& errors) {
    auto c = std::make_unique<AnimatorController>();
    c->m_File = file;
    Parser ps(file, errors);
    const size_t errorsBefore = errors.size();

    if (!json.is_object()) {
        ps.Fail("", "an animator file is an object with \"parameters\", \"states\" and \"transitions\", got " + JsonKind(json));
        return nullptr;
    }
    for (auto& [key, value] : json.items())
        if (key != "parameters" && key != "states" && key != "transitions" && !IsComment(key))
            ps.Fail("/" + PointerToken(key), "unknown key \"" + key + "\"");

    // Parameters first: states and transitions name them.
    auto declare = [&](const std::string& name, AnimatorParameterKind kind, float value, const std::string& p) {
        if (name.empty()) return ps.Fail(p, "a parameter needs a name");
        if (c->m_ParameterIndex.count(name)) return ps.Fail(p, "parameter \"" + name + "\" is declared twice");
        c->m_ParameterIndex.emplace(name, static_cast<int>(c->m_Parameters.size()));
        c->m_Parameters.push_back({name, kind, value});
    };
    if (auto it = json.find("parameters"); it != json.end()) {
        const Json& params = *it;
        if (!params.is_object()) {
            ps.Fail("/parameters", "expected an object with \"triggers\", \"booleans\" and \"floats\", got " + JsonKind(params));
        } else {
            for (auto& [key, value] : params.items()) {
                const std::string p = "/parameters/" + PointerToken(key);
                if (key == "triggers") {
                    if (!value.is_array()) {
                        ps.Fail(p, "expected a list of trigger names, got " + JsonKind(value));
                        continue;
                    }
                    for (size_t i = 0; i < value.size(); ++i) {
                        std::string name;
                        const std::string ip = p + "/" + std::to_string(i);
                        if (ps.String(value[i], ip, name)) declare(name, AnimatorParameterKind::Trigger, 0, ip);
                    }
                } else if (key == "booleans" || key == "floats") {
                    if (!value.is_object()) {
                        ps.Fail(p, "expected an object of names and their starting values, got " + JsonKind(value));
                        continue;
                    }
                    for (auto& [name, v] : value.items()) {
                        const std::string ip = p + "/" + PointerToken(name);
                        if (key == "booleans") {
                            bool b = false;
                            if (ps.Bool(v, ip, b)) declare(name, AnimatorParameterKind::Bool, b ? 1.f : 0.f, ip);
                        } else {
                            float f = 0;
                            if (ps.Number(v, ip, f)) declare(name, AnimatorParameterKind::Float, f, ip);
                        }
                    }
                } else if (!IsComment(key)) {
                    ps.Fail(p, "unknown key \"" + key + "\"");
                }
            }
        }
    }

    // States: names first, so that "next" may name a later state.
    auto statesIt = json.find("states");
    if (statesIt == json.end() || !statesIt->is_array() || statesIt->empty()) {
        ps.Fail("/states", statesIt == json.end() ? "an animator needs a list of \"states\""
                                                  : "expected a non-empty list of states, got " + JsonKind(*statesIt));
        return nullptr;
    }
    const Json& states = *statesIt;
    c->m_States.resize(states.size());
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string p = "/states/" + std::to_string(i);
        const Json& s = states[i];
        if (!s.is_object()) {
            ps.Fail(p, "expected a state object, got " + JsonKind(s));
            continue;
        }
        auto name = s.find("name");
        if (name == s.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            ps.Fail(p + "/name", "a state needs a \"name\"");
            continue;
        }
        c->m_States[i].name = name->get<std::string>();
        if (!c->m_StateIndex.emplace(c->m_States[i].name, static_cast<int>(i)).second)
            ps.Fail(p + "/name", "state \"" + c->m_States[i].name + "\" is declared twice");
    }
    for (size_t i = 0; i < states.size(); ++i) {
        const Json& s = states[i];
        if (!s.is_object()) continue;
        AnimatorStateDesc& st = c->m_States[i];
        const std::string p = "/states/" + std::to_string(i);
        bool hasLength = false;
        for (auto& [key, value] : s.items()) {
            const std::string kp = p + "/" + PointerToken(key);
            if (key == "name" || IsComment(key)) {
            } else if (key == "length") {
                hasLength = ps.Number(value, kp, st.length);
                if (hasLength && st.length < 0) ps.Fail(kp, "a state's length cannot be negative");
            } else if (key == "loop") {
                ps.Bool(value, kp, st.loop);
            } else if (key == "next") {
                st.next = ps.State(*c, value, kp);
            } else if (key == "speed") {
                if (ps.Number(value, kp, st.speed) && st.speed < 0) ps.Fail(kp, "a state's speed cannot be negative");
            } else if (key == "speedParameter") {
                st.speedParameter = ps.Parameter(*c, value, kp, AnimatorParameterKind::Float);
            } else if (key == "behaviours") {
                if (!value.is_array()) {
                    ps.Fail(kp, "expected a list of state behaviours, got " + JsonKind(value));
                    continue;
                }
                for (size_t b = 0; b < value.size(); ++b) {
                    const Json& bj = value[b];
                    const std::string bp = kp + "/" + std::to_string(b);
                    if (!bj.is_object() || !bj.contains("type") || !bj["type"].is_string()) {
                        ps.Fail(bp, "a state behaviour needs a \"type\" naming its kind");
                        continue;
                    }
                    StateBehaviourDesc d;
                    d.path = bp;
                    const std::string typeName = bj["type"].get<std::string>();
                    d.type = StateBehaviourRegistry::Get().Find(typeName);
                    if (!d.type) {
                        ps.Fail(bp + "/type", "unknown state behaviour type \"" + typeName + "\"");
                        continue;
                    }
                    bool fieldsOk = true;
                    for (auto& [fk, fv] : bj.items()) {
                        if (fk == "type" || IsComment(fk)) continue;
                        if (!d.type->FindField(fk)) {
                            ps.Fail(bp + "/" + PointerToken(fk), "unknown field \"" + fk + "\" of " + d.type->name);
                            fieldsOk = false;
                            continue;
                        }
                        d.fields[fk] = fv;
                    }
                    // Bind once on a throw-away instance: ill-typed values show now, not per actor.
                    if (fieldsOk) {
                        auto probe = d.type->create();
                        BindStateBehaviour(*probe, d, file, &errors);
                    }
                    st.behaviours.push_back(std::move(d));
                }
            } else if (key == "events") {
                if (!value.is_array()) {
                    ps.Fail(kp, "expected a list of events, got " + JsonKind(value));
                    continue;
                }
                for (size_t e = 0; e < value.size(); ++e) {
                    const Json& ej = value[e];
                    const std::string ep = kp + "/" + std::to_string(e);
                    if (!ej.is_object()) {
                        ps.Fail(ep, "expected an event {\"time\": seconds, \"call\": name}, got " + JsonKind(ej));
                        continue;
                    }
                    AnimatorEventDesc ev;
                    bool ok = true;
                    for (auto& [ek, evv] : ej.items()) {
                        if (ek == "time") ok = ps.Number(evv, ep + "/time", ev.time) && ok;
                        else if (ek == "call") ok = ps.String(evv, ep + "/call", ev.call) && ok;
                        else if (!IsComment(ek)) ps.Fail(ep + "/" + PointerToken(ek), "unknown key \"" + ek + "\""), ok = false;
                    }
                    if (!ej.contains("time")) ps.Fail(ep, "an event needs a \"time\" in seconds"), ok = false;
                    if (ok && ev.call.empty()) ps.Fail(ep + "/call", "an event needs a \"call\" naming the operation"), ok = false;
                    if (ok) st.events.push_back(std::move(ev));
                }
            } else {
                ps.Fail(kp, "unknown key \"" + key + "\"");
            }
        }
        if (!hasLength && !s.contains("length")) ps.Fail(p, "state \"" + st.name + "\" needs a \"length\" in seconds");
        if (st.loop && s.contains("length") && st.length <= 0)
            ps.Fail(p + "/length", "a looping state needs a length above 0");
        if (st.loop && s.contains("next"))
            ps.Fail(p + "/next", "a looping state never ends, so it cannot have a \"next\"");
        for (size_t e = 0; hasLength && e < st.events.size(); ++e)
            if (st.events[e].time < 0 || st.events[e].time > st.length)
                ps.Fail(p + "/events", "event \"" + st.events[e].call + "\" at " + std::to_string(st.events[e].time) +
                                           " s lies outside the state's length");
        std::stable_sort(st.events.begin(), st.events.end(),
                         [](const AnimatorEventDesc& a, const AnimatorEventDesc& b) { return a.time < b.time; });
    }

    // Transitions.
    if (auto it = json.find("transitions"); it != json.end()) {
        const Json& trs = *it;
        if (!trs.is_array()) {
            ps.Fail("/transitions", "expected a list of transitions, got " + JsonKind(trs));
        } else {
            for (size_t i = 0; i < trs.size(); ++i) {
                const Json& tj = trs[i];
                const std::string p = "/transitions/" + std::to_string(i);
                if (!tj.is_object()) {
                    ps.Fail(p, "expected a transition object, got " + JsonKind(tj));
                    continue;
                }
                AnimatorTransitionDesc t;
                t.path = p;
                std::vector<int> from;
                bool ok = true;
                for (auto& [key, value] : tj.items()) {
                    const std::string kp = p + "/" + PointerToken(key);
                    if (key == "from") {
                        if (value.is_string() && value.get_ref<const std::string&>() == "*") {
                            t.fromAny = true;
                        } else if (value.is_string()) {
                            const int s = ps.State(*c, value, kp);
                            ok = s >= 0 && ok;
                            from.push_back(s);
                        } else if (value.is_array() && !value.empty()) {
                            for (size_t k = 0; k < value.size(); ++k) {
                                const int s = ps.State(*c, value[k], kp + "/" + std::to_string(k));
                                ok = s >= 0 && ok;
                                from.push_back(s);
                            }
                        } else {
                            ps.Fail(kp, "expected \"*\", a state name or a list of state names, got " + JsonKind(value));
                            ok = false;
                        }
                    } else if (key == "to") {
                        t.to = ps.State(*c, value, kp);
                        ok = t.to >= 0 && ok;
                    } else if (key == "trigger") {
                        t.trigger = ps.Parameter(*c, value, kp, AnimatorParameterKind::Trigger);
                        ok = t.trigger >= 0 && ok;
                    } else if (key == "when") {
                        if (!value.is_object() || value.empty()) {
                            ps.Fail(kp, "expected an object of boolean names and the values they must have, got " + JsonKind(value));
                            ok = false;
                            continue;
                        }
                        for (auto& [name, v] : value.items()) {
                            const std::string np = kp + "/" + PointerToken(name);
                            const int index = ps.Parameter(*c, name, np, AnimatorParameterKind::Bool);
                            bool want = false;
                            if (!ps.Bool(v, np, want) || index < 0) {
                                ok = false;
                                continue;
                            }
                            t.when.emplace_back(index, want);
                        }
                    } else if (!IsComment(key)) {
                        ps.Fail(kp, "unknown key \"" + key + "\"");
                        ok = false;
                    }
                }
                if (!tj.contains("from")) ps.Fail(p, "a transition needs a \"from\" (a state name, a list, or \"*\")"), ok = false;
                if (!tj.contains("to")) ps.Fail(p, "a transition needs a \"to\" state"), ok = false;
                if (!tj.contains("trigger") && !tj.contains("when"))
                    ps.Fail(p, "a transition needs a \"trigger\" or a \"when\" condition; a one-shot state's end is its \"next\""), ok = false;
                if (ok && !t.fromAny && t.trigger < 0 && std::find(from.begin(), from.end(), t.to) != from.end()) {
                    ps.Fail(p + "/to", "a transition on booleans alone from a state to itself would restart it every frame; give it a trigger");
                    ok = false;
                }
                if (!ok) continue;
                const uint32_t index = static_cast<uint32_t>(c->m_Transitions.size());
                if (t.fromAny) {
                    for (auto& st : c->m_States) st.transitions.push_back(index);
                } else {
                    std::sort(from.begin(), from.end());
                    from.erase(std::unique(from.begin(), from.end()), from.end());
                    for (int s : from) c->m_States[s].transitions.push_back(index);
                }
                c->m_Transitions.push_back(std::move(t));
            }
        }
    }

    if (errors.size() != errorsBefore) return nullptr;
    return c;
}

}  // namespace zq
