/*
 * Looks up behaviour descriptions by name or runtime type, and turns JSON lists and colour strings
 * into floats, reporting mistakes through the BindContext. During static initialisation it also
 * installs a namer that, given the address of an empty reference, walks the running engine's
 * scenes and asks the described fields whether they hold that address, so a message can name the
 * field, type and object.
 */
#include "engine/scene/Registry.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"

namespace zq {

namespace {

std::string ObjectPath(const SceneObject& o) {
    std::string path = o.Name();
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

// Looks through every live behaviour of the running engine for the field holding `where`.
std::string NameEmptyReference(const void* where) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return {};
    std::string named;
    for (const auto& scene : engine->Scenes())
        for (size_t r = 0; r < scene->RootCount() && named.empty(); ++r)
            scene->RootAt(r)->ForEachInChildren<Behaviour>([&](const Behaviour& b) {
                // The walk cannot be broken off from inside, so once a name is found the remaining
                // behaviours fall through here, as do those of unregistered types.
                const TypeInfo* type = named.empty() ? TypeRegistry::Get().OfInstance(b) : nullptr;
                if (!type) return;
                for (const FieldInfo& f : type->fields)
                    if (f.holds && f.holds(b, where)) {
                        named = "field " + f.name + " of the " + type->name + " on \"" + ObjectPath(b.Object()) + "\"" +
                                (f.required ? "" : " (an optional reference: check it before use)");
                        return;
                    }
            });
    return named;
}

// Initialised for its side effect: the comma expression installs the namer, then yields true.
[[maybe_unused]] const bool g_NamerSet = (SetEmptyReferenceNamer(&NameEmptyReference), true);

}  // namespace

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = m_ByName.find(name);
    return it == m_ByName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::OfInstance(const Behaviour& b) const {
    // typeid gives the most derived type, so a class that is not itself registered yields null
    // even if its base is.
    auto it = m_ByType.find(typeid(b));
    return it == m_ByType.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : m_ByName) out.push_back(n);
    return out;
}

std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "an unreadable value";
    }
}

bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, const BindContext& c,
                const std::string& p) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        c.Fail(p, "expected a list of " + std::to_string(minCount) +
                      (minCount == maxCount ? "" : " or " + std::to_string(maxCount)) + " numbers, got " + JsonKind(j));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            return c.Fail(p + "/" + std::to_string(i), "expected a number, got " + JsonKind(j[i])), false;
        // Values are written as they are read: [1, "x"] stores the 1, then fails at index 1, so a
        // failed read can leave out partly filled.
        out[i] = j[i].get<float>();
    }
    return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& out, const BindContext& c, const std::string& p) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r, g, b, a = 255;
        int n = 0;
        // %n stores how many characters were consumed. "#ff800g" still converts three numbers, the
        // last from a lone 0, but n is 6, so it is refused.
        if (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x%n", &r, &g, &b, &n) == 3 && n == 7) {
        } else if (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x%n", &r, &g, &b, &a, &n) == 4 && n == 9) {
        } else {
            return c.Fail(p, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\""), false;
        }
        // "#ff8000" becomes 1, 0.502, 0 with alpha 1, since a keeps its initial 255.
        out = {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
        return true;
    }
    // Set first because a list of three numbers leaves alpha untouched.
    out.a = 1;
    return ReadFloats(j, &out.r, 3, 4, c, p);
}

}  // namespace zq
