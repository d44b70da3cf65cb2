#include "sdk/core/ServiceConfig.h"

#include <algorithm>

#include "engine/core/Utf8.h"
#include "engine/scene/AssetFile.h"

namespace sdk {

ServiceConfig& ServiceConfig::Get() {
    static ServiceConfig config;
    return config;
}

namespace {

// What each setting may hold. Seconds are bounded so that device-clock arithmetic (milliseconds in
// 64 bits) stays exact; counts so that they fit the SDK's int.
struct Setting {
    // min and max count only for Number and Integer, choices only for Choice; rows of the other
    // kinds leave them at their defaults.
    enum class Kind { Flag, Number, Integer, Text, Choice, Values };
    const char* key;
    Kind kind;
    double min = 0, max = 0;
    const char* choices = "";  // Choice: the allowed texts, separated by '|'
};

// As milliseconds this is 1e9, and both limits lie below 2^53, so a double holds them exactly.
constexpr double kMaxSeconds = 1e6;
constexpr double kMaxMs = 253402300799999.0;  // the end of the year 9999

// Keys are full dotted names. Sections have no row of their own: IsSection derives them from the
// keys. No key may also be the section of another, because CheckSection looks for a setting first
// and would then not descend.
constexpr Setting kSettings[] = {
    {"ads.fill", Setting::Kind::Number, 0, 1},
    {"ads.latency", Setting::Kind::Number, 0, kMaxSeconds},
    {"ads.retry_seconds", Setting::Kind::Number, 0, kMaxSeconds},
    {"ads.interstitial_seconds", Setting::Kind::Number, 0, kMaxSeconds},
    {"ads.video_seconds", Setting::Kind::Number, 0, kMaxSeconds},
    {"ads.end_card_seconds", Setting::Kind::Number, 0, kMaxSeconds},
    {"ads.early_close_seconds", Setting::Kind::Number, 0, kMaxSeconds},
    {"ads.reward", Setting::Kind::Flag},
    {"ads.reward_after_close", Setting::Kind::Flag},
    {"ads.early_close", Setting::Kind::Flag},
    {"ads.show_fails", Setting::Kind::Flag},
    {"ads.reward_name", Setting::Kind::Text},
    {"ads.reward_amount", Setting::Kind::Integer, 0, 2147483647.0},
    {"analytics.fail", Setting::Kind::Flag},
    {"analytics.fail_text", Setting::Kind::Text},
    {"cloud.dependencies", Setting::Kind::Choice, 0, 0,
     "available|disabled|invalid|missing|permission|update-required|updating|other"},
    {"cloud.check_latency", Setting::Kind::Number, 0, kMaxSeconds},
    {"cloud.defaults_fail", Setting::Kind::Flag},
    {"cloud.remote", Setting::Kind::Values},
    {"cloud.fetch.outcome", Setting::Kind::Choice, 0, 0, "success|failure|pending|cancelled|faulted"},
    {"cloud.fetch.reason", Setting::Kind::Choice, 0, 0, "error|throttled|invalid"},
    {"cloud.fetch.throttle_seconds", Setting::Kind::Number, 0, kMaxSeconds},
    {"cloud.fetch.latency", Setting::Kind::Number, 0, kMaxSeconds},
    {"cloud.clock_start", Setting::Kind::Integer, 0, kMaxMs},
    {"notifications.enabled", Setting::Kind::Flag},
    {"notifications.clock_start", Setting::Kind::Integer, 0, kMaxMs},
    {"social.init", Setting::Kind::Flag},
    {"social.logged_in", Setting::Kind::Flag},
};

const Setting* FindSetting(std::string_view key) {
    for (const Setting& s : kSettings)
        if (key == s.key) return &s;
    return nullptr;
}

// True when some setting continues `key` with a dot: "ads" is a section because of "ads.fill",
// while "ad" is not, as an 's' follows, nor is "ads.fill", which nothing extends.
bool IsSection(std::string_view key) {
    for (const Setting& s : kSettings) {
        const std::string_view k = s.key;
        if (k.size() > key.size() && k.substr(0, key.size()) == key && k[key.size()] == '.') return true;
    }
    return false;
}

std::string Shortest(double v) {
    std::string t = nlohmann::json(v).dump();
    if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
    return t;
}

// Why `v` does not fit the setting; empty when it does.
std::string Misfit(const Setting& s, const Json& v) {
    switch (s.kind) {
        case Setting::Kind::Flag: return v.is_boolean() ? "" : "expected true or false, got " + zq::JsonKind(v);
        case Setting::Kind::Number:
        case Setting::Kind::Integer: {
            const bool integer = s.kind == Setting::Kind::Integer;
            const std::string wanted = std::string(integer ? "a whole number" : "a number") + " from " +
                                       Shortest(s.min) + " to " + Shortest(s.max);
            // The JSON type decides, not the value: 5.0 is stored as a floating-point number and
            // is refused for an Integer setting.
            if (integer ? !v.is_number_integer() : !v.is_number())
                return "expected " + wanted + ", got " + zq::JsonKind(v);
            // The type must be settled before this, since get throws on a value that is not a
            // number. Both limits are allowed values.
            const double d = v.get<double>();
            if (d < s.min || d > s.max) return "expected " + wanted + ", got " + v.dump();
            return "";
        }
        case Setting::Kind::Text: return v.is_string() ? "" : "expected a text, got " + zq::JsonKind(v);
        case Setting::Kind::Choice: {
            const std::string choices = s.choices;
            std::string list;
            for (char c : choices) list += c == '|' ? std::string(", ") : std::string(1, c);
            if (!v.is_string()) return "expected one of " + list + ", got " + zq::JsonKind(v);
            const std::string t = "|" + choices + "|";
            if (t.find("|" + v.get<std::string>() + "|") == std::string::npos)
                return "expected one of " + list + ", got " + v.dump();
            return "";
        }
        case Setting::Kind::Values:
            return v.is_object() ? "" : "expected an object of remote values by key, got " + zq::JsonKind(v);
    }
    return "";
}

// Such an entry may hold anything, because CheckSection skips it before looking it up.
bool IsComment(std::string_view key) { return key.rfind("//", 0) == 0; }

// Checks the object `section` found at the dotted key `prefix` ("" for the root, "ads", "cloud.fetch").
void CheckSection(const Json& section, const std::string& prefix, const std::string& pointer, const std::string& file,
                  std::vector<zq::AssetError>& errors) {
    if (!section.is_object()) {
        errors.push_back({file, pointer, "expected an object of settings, got " + zq::JsonKind(section)});
        return;
    }
    for (auto& [k, v] : section.items()) {
        if (IsComment(k)) continue;
        // The same place is tracked in two forms: the dotted key for the table and the pointer for
        // the error, as in "cloud.fetch.reason" and "/cloud/fetch/reason".
        const std::string key = prefix.empty() ? k : prefix + "." + k;
        const std::string p = pointer + "/" + zq::PointerToken(k);
        // Settings come before sections, and a setting is not descended into, so the entries
        // inside "cloud.remote" may have any name and type.
        if (const Setting* s = FindSetting(key)) {
            if (std::string why = Misfit(*s, v); !why.empty()) errors.push_back({file, p, why});
        } else if (IsSection(key)) {
            CheckSection(v, key, p, file, errors);
        } else {
            errors.push_back({file, p, "unknown setting \"" + key + "\""});
        }
    }
}

// The setting that holds `key`: itself, or the free-form value table it lies in ("cloud.remote.x").
bool IsKnownKey(std::string_view key) {
    if (FindSetting(key) || IsSection(key)) return true;
    // The added dot lets "cloud.remote.x" through but not "cloud.remotex".
    for (const Setting& s : kSettings)
        if (s.kind == Setting::Kind::Values && key.rfind(std::string(s.key) + ".", 0) == 0) return true;
    return false;
}

}  // namespace

std::vector<zq::AssetError> ServiceConfig::Check(const Json& root, const std::string& fileName) {
    std::vector<zq::AssetError> errors;
    CheckSection(root, "", "", fileName, errors);
    return errors;
}

std::vector<zq::AssetError> ServiceConfig::ReadFile(const std::filesystem::path& file, const std::string& fileName,
                                                    Json& out) {
    std::vector<zq::AssetError> errors;
    if (!zq::ReadJsonFile(file, fileName, out, errors)) return errors;
    return Check(out, fileName);
}

bool ServiceConfig::LoadFile(const std::filesystem::path& file, std::string& error) {
    Json j;
    // Read into a local value, since `j` may already be filled when the check finds errors; m_Root
    // must not see it then.
    const auto errors = ReadFile(file, file.string(), j);
    if (!errors.empty()) {
        error.clear();
        for (auto& e : errors) error += (error.empty() ? "" : "\n") + e.ToString();
        return false;
    }
    m_Root = std::move(j);
    return true;
}

// Goes down one part at a time: "cloud.fetch.latency" visits cloud, fetch and latency. An empty
// key gives the root. The pointer leads into m_Root, so it must not be kept across LoadFile,
// LoadJson or Set.
const Json* ServiceConfig::Find(std::string_view key) const {
    const Json* cur = &m_Root;
    while (!key.empty()) {
        size_t dot = key.find('.');
        std::string part(key.substr(0, dot));
        if (!cur->is_object()) return nullptr;
        auto it = cur->find(part);
        if (it == cur->end()) return nullptr;
        cur = &*it;
        key = dot == std::string_view::npos ? std::string_view{} : key.substr(dot + 1);
    }
    return cur;
}

double ServiceConfig::Number(std::string_view key, double defaultValue) const {
    const Json* j = Find(key);
    return j && j->is_number() ? j->get<double>() : defaultValue;
}

bool ServiceConfig::Flag(std::string_view key, bool defaultValue) const {
    const Json* j = Find(key);
    if (!j) return defaultValue;
    if (j->is_boolean()) return j->get<bool>();
    // Misfit refuses a number for a Flag setting, so for those this matters only with a tree from
    // LoadJson.
    if (j->is_number()) return j->get<double>() != 0;
    return defaultValue;
}

std::string ServiceConfig::Text(std::string_view key, std::string_view defaultValue) const {
    const Json* j = Find(key);
    return j && j->is_string() ? j->get<std::string>() : std::string(defaultValue);
}

bool ServiceConfig::Set(std::string_view key, std::string_view value, std::string& error) {
    if (key.empty()) {
        error = "empty service key";
        return false;
    }
    if (!zq::IsValidUtf8(value)) {
        // Every value may end up in the trace and in files the stand-ins write, both UTF-8 text.
        error = "the value is not UTF-8 text";
        return false;
    }
    if (!IsKnownKey(key)) {
        error = "unknown service setting \"" + std::string(key) + "\"";
        return false;
    }
    Json parsed;
    // Text that is no JSON is taken as it stands, so success needs no quotes. For a Text setting a
    // bare 5 becomes a number and is refused; it has to be given as "5" with its quotes.
    if (std::string why; !zq::ParseJsonValue(value, parsed, why)) parsed = std::string(value);
    // Set on a copy and checked whole, so that a refused value leaves everything as it was.
    Json root = m_Root;
    Json* cur = &root;
    for (std::string_view rest = key;;) {
        const size_t dot = rest.find('.');
        const std::string part(rest.substr(0, dot));
        // A part just created is null and becomes an object here. So does a plain value in the
        // way: with cloud.remote.a at 1, setting cloud.remote.a.b replaces the 1 by an object
        // holding b.
        if (!cur->is_object()) *cur = Json::object();
        if (dot == std::string_view::npos) {
            (*cur)[part] = std::move(parsed);
            break;
        }
        cur = &(*cur)[part];
        rest = rest.substr(dot + 1);
    }
    // Only what this value brought in counts; the rest was there before.
    std::string pointer;
    // Brings the key into the form of the error paths: "ads.fill" gives "/ads/fill".
    for (char c : key) pointer += c == '.' ? '/' : c;
    pointer = "/" + pointer;
    for (const zq::AssetError& e : Check(root, "")) {
        // Keeps errors at the key or below it, so setting "cloud.fetch" to an object with a bad
        // reason is caught at "/cloud/fetch/reason". The added slash stops an error at
        // "/ads/reward_name" from counting against "/ads/reward".
        if (e.path != pointer && e.path.rfind(pointer + "/", 0) != 0) continue;
        // Back to the dotted form for the message, without the leading slash.
        std::string where = e.path.substr(1);
        std::replace(where.begin(), where.end(), '/', '.');
        error = where + ": " + e.message;
        return false;
    }
    m_Root = std::move(root);
    return true;
}

}  // namespace sdk
