#include "engine/scene/AssetFile.h"

#include <fstream>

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

std::string JsonLimitProblem(std::string_view text, bool comments) {
    if (text.size() > kMaxJsonBytes)
        return "larger than " + std::to_string(kMaxJsonBytes >> 20) + " MiB (" + std::to_string(text.size()) +
               " bytes)";
    size_t depth = 0, line = 1, lineStart = 0;
    enum class In { Value, String, Escape, LineComment, BlockComment } in = In::Value;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = i + 1;
        }
        switch (in) {
            case In::String:
                if (c == '\\') in = In::Escape;
                else if (c == '"') in = In::Value;
                break;
            case In::Escape: in = In::String; break;
            case In::LineComment:
                if (c == '\n') in = In::Value;
                break;
            case In::BlockComment:
                if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') in = In::Value, ++i;
                break;
            case In::Value:
                if (c == '"') {
                    in = In::String;
                } else if (c == '[' || c == '{') {
                    if (++depth > kMaxJsonDepth)
                        return "nested deeper than " + std::to_string(kMaxJsonDepth) + " arrays and objects, at line " +
                               std::to_string(line) + ", column " + std::to_string(i - lineStart + 1);
                } else if (c == ']' || c == '}') {
                    if (depth > 0) --depth;
                } else if (comments && c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
                    in = text[i + 1] == '/' ? In::LineComment : In::BlockComment;
                    ++i;
                }
                break;
        }
    }
    return {};
}

namespace {

// The parse behind both entry points: the limits first, then the parser, then (only for text
// already known to be bad) a second pass that learns where it broke.
bool Parse(std::string_view text, bool comments, Json& out, std::string& path, std::string& why) {
    if (why = JsonLimitProblem(text, comments); !why.empty()) {
        out = Json();
        return false;
    }
    out = Json::parse(text, nullptr, false, comments);
    if (!out.is_discarded()) return true;
    PathTracker tracker;
    try {
        Json::sax_parse(text, &tracker, nlohmann::json::input_format_t::json, true, comments);
    } catch (const std::exception& e) {
        tracker.error =
            PathTracker::WithoutTag(e.what());  // the parser's own refusals are reported through parse_error
    }
    if (tracker.error.empty()) tracker.error = "unreadable text";
    out = Json();
    path = tracker.path;
    why = "malformed JSON: " + tracker.error;
    return false;
}

}  // namespace

bool ParseJsonText(std::string_view text, const std::string& fileName, Json& out, std::vector<AssetError>& errors) {
    std::string path, why;
    if (Parse(text, true, out, path, why)) return true;
    errors.push_back({fileName, path, why});
    return false;
}

bool ParseJsonValue(std::string_view text, Json& out, std::string& why) {
    std::string path;
    if (Parse(text, false, out, path, why)) return true;
    if (!path.empty()) why += " (at " + path + ")";
    return false;
}

bool ReadTextFile(const std::filesystem::path& file, size_t limit, std::string& out, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    out.clear();
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        out.append(buffer, static_cast<size_t>(in.gcount()));
        if (out.size() > limit) {
            why = "larger than " + std::to_string(limit) + " bytes";
            out.clear();
            return false;
        }
    }
    return true;
}

bool ReadJsonFile(const std::filesystem::path& file, const std::string& fileName, Json& out,
                  std::vector<AssetError>& errors) {
    std::string text, why;
    if (!ReadTextFile(file, kMaxJsonBytes, text, why)) {
        if (why == "cannot be read") errors.push_back({fileName, "", "missing file"});
        else errors.push_back({fileName, "", "larger than " + std::to_string(kMaxJsonBytes >> 20) + " MiB"});
        return false;
    }
    return ParseJsonText(text, fileName, out, errors);
}

}  // namespace zq
