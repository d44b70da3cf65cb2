#include "sdk/core/ServiceConfig.h"

#include "engine/core/Utf8.h"
#include "engine/scene/AssetFile.h"

namespace sdk {

ServiceConfig& ServiceConfig::Get() {
    static ServiceConfig config;
    return config;
}

bool ServiceConfig::LoadFile(const std::filesystem::path& file, std::string& error) {
    if (!std::filesystem::exists(file)) {
        error = "cannot read " + file.string();
        return false;
    }
    Json j;
    std::vector<zq::AssetError> errors;
    if (!zq::ReadJsonFile(file, file.string(), j, errors)) {
        error = errors.front().ToString();
        return false;
    }
    if (!j.is_object()) {
        error = file.string() + ": not a JSON object";
        return false;
    }
    m_Root = std::move(j);
    return true;
}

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
    Json parsed = Json::parse(value, nullptr, false);
    if (parsed.is_discarded()) parsed = std::string(value);
    Json* cur = &m_Root;
    while (true) {
        size_t dot = key.find('.');
        std::string part(key.substr(0, dot));
        if (!cur->is_object()) *cur = Json::object();
        if (dot == std::string_view::npos) {
            (*cur)[part] = std::move(parsed);
            return true;
        }
        cur = &(*cur)[part];
        key = key.substr(dot + 1);
    }
}

}  // namespace sdk
