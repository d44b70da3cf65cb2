#include "engine/scene/AssetFile.h"

#include <fstream>
#include <sstream>

namespace zq {

namespace {

// Follows the parser through the text to learn the JSON path of the value where it stopped.
// It runs on the second pass over a file already known to be bad, so the first pass stays a plain
// parse.
class PathTracker {
public:
    std::string error;
    std::string path;

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(Json::number_integer_t) { return Value(); }
    bool number_unsigned(Json::number_unsigned_t) { return Value(); }
    bool number_float(Json::number_float_t, const std::string&) { return Value(); }
    bool string(std::string&) { return Value(); }
    bool binary(Json::binary_t&) { return Value(); }
    bool start_object(std::size_t) { return Open(false); }
    bool key(std::string& k) {
        m_Stack.back().key = k;
        m_Stack.back().hasKey = true;
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(true); }
    bool end_array() { return Close(); }
    // Broken syntax belongs to the file as a whole (the message gives line and column); a value the
    // parser refused (a number too large for a double) is named by its path.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (!dynamic_cast<const Json::parse_error*>(&e)) path = Pointer();
        error = WithoutTag(e.what());
        return false;
    }
    // "[json.exception.out_of_range.406] number overflow …" -> "number overflow …"
    static std::string WithoutTag(std::string what) {
        if (what.rfind("[json.exception.", 0) == 0)
            if (auto end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
        return what;
    }

private:
    struct Frame {
        bool array = false;
        size_t index = 0;
        std::string key;
        bool hasKey = false;
    };
    bool Value() {
        if (m_Stack.empty()) return true;
        if (m_Stack.back().array) ++m_Stack.back().index;
        else m_Stack.back().hasKey = false;
        return true;
    }
    bool Open(bool array) {
        m_Stack.push_back({array, 0, {}, false});
        return true;
    }
    bool Close() {
        m_Stack.pop_back();
        return Value();
    }
    // The value being read: in an array the next index, in an object the last key; between the
    // members of an object, the object itself.
    std::string Pointer() const {
        std::string p;
        for (auto& f : m_Stack) {
            if (!f.array && !f.hasKey) break;
            p += "/" + (f.array ? std::to_string(f.index) : PointerToken(f.key));
        }
        return p;
    }
    std::vector<Frame> m_Stack;
};

}  // namespace

std::string PointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

bool ParseJsonText(std::string_view text, const std::string& fileName, Json& out, std::vector<AssetError>& errors) {
    out = Json::parse(text, nullptr, false, true);
    if (!out.is_discarded()) return true;
    PathTracker tracker;
    try {
        Json::sax_parse(text, &tracker, nlohmann::json::input_format_t::json, true, true);
    } catch (const std::exception& e) {
        tracker.error = PathTracker::WithoutTag(e.what());  // the parser's own refusals are reported through parse_error
    }
    if (tracker.error.empty()) tracker.error = "unreadable text";
    out = Json();
    errors.push_back({fileName, tracker.path, "malformed JSON: " + tracker.error});
    return false;
}

bool ReadJsonFile(const std::filesystem::path& file, const std::string& fileName, Json& out,
                  std::vector<AssetError>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back({fileName, "", "missing file"});
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseJsonText(ss.str(), fileName, out, errors);
}

}  // namespace zq
