#include "engine/scene/AssetFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// The text [from, to) as the nearest double. Standard libraries without floating-point from_chars
// (the browser build's) read it with strtod, as the full parser does, from a bounded copy; a
// number too long for it is left to the full parser.
bool ReadDouble(const char* from, const char* to, double& out) {
#if defined(__cpp_lib_to_chars)
    const auto [end, ec] = std::from_chars(from, to, out);
    return ec == std::errc() && end == to;
#else
    char text[64];
    const auto length = static_cast<size_t>(to - from);
    if (length >= sizeof text) return false;
    std::memcpy(text, from, length);
    text[length] = '\0';
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text, &end);
    return errno == 0 && end == text + length;
#endif
}

// A quick reader for JSON as the game's files are written. It makes exactly the value the full
// parser makes, and where it would not read a text the same way (a "\u" escape, a number it
// cannot hold as that parser does, a byte-order mark, nesting past the limit, any fault at all)
// it gives up and leaves the text to the full parser, its limits and its messages.
class QuickReader {
public:
    QuickReader(std::string_view text, bool comments)
        : m_At(text.data()), m_End(text.data() + text.size()), m_Comments(comments) {}

    bool Read(Json& out) {
        if (m_At < m_End && static_cast<unsigned char>(*m_At) == 0xEF) return false;  // a byte-order mark
        return Space() && Value(out, 0) && Space() && m_At == m_End;
    }

private:
    bool Space() {
        while (m_At < m_End) {
            const char c = *m_At;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++m_At;
            } else if (c == '/' && m_Comments) {
                if (!Comment()) return false;
            } else {
                break;
            }
        }
        return true;
    }
    bool Comment() {
        if (m_End - m_At < 2) return false;
        const char kind = m_At[1];
        m_At += 2;
        if (kind == '/') {
            while (m_At < m_End && *m_At != '\n' && *m_At != '\r') {
                if (*m_At == '\0') return false;
                ++m_At;
            }
            return true;
        }
        if (kind != '*') return false;
        for (; m_End - m_At >= 2; ++m_At) {
            if (*m_At == '\0') return false;
            if (m_At[0] == '*' && m_At[1] == '/') {
                m_At += 2;
                return true;
            }
        }
        return false;
    }
    bool Value(Json& out, size_t depth) {
        if (m_At == m_End) return false;
        switch (*m_At) {
            case '{': return depth < kMaxJsonDepth && Object(out, depth + 1);
            case '[': return depth < kMaxJsonDepth && Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't': return Word("true") && (out = true, true);
            case 'f': return Word("false") && (out = false, true);
            case 'n': return Word("null") && (out = nullptr, true);
            default: return Number(out);
        }
    }
    bool Word(std::string_view word) {
        if (static_cast<size_t>(m_End - m_At) < word.size() || std::string_view(m_At, word.size()) != word)
            return false;
        m_At += word.size();
        return true;
    }
    bool Object(Json& out, size_t depth) {
        ++m_At;
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        if (!Space()) return false;
        if (m_At < m_End && *m_At == '}') return ++m_At, true;
        while (true) {
            std::string key;
            if (m_At == m_End || *m_At != '"' || !String(key) || !Space()) return false;
            if (m_At == m_End || *m_At != ':') return false;
            ++m_At;
            if (!Space()) return false;
            Json& slot = members[std::move(key)];  // a key given twice: the last value stands
            if (!Value(slot, depth) || !Space() || m_At == m_End) return false;
            if (*m_At == '}') return ++m_At, true;
            if (*m_At != ',') return false;
            ++m_At;
            if (!Space()) return false;
        }
    }
    bool Array(Json& out, size_t depth) {
        ++m_At;
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        if (!Space()) return false;
        if (m_At < m_End && *m_At == ']') return ++m_At, true;
        while (true) {
            if (!Value(items.emplace_back(), depth) || !Space() || m_At == m_End) return false;
            if (*m_At == ']') return ++m_At, true;
            if (*m_At != ',') return false;
            ++m_At;
            if (!Space()) return false;
        }
    }
    bool String(std::string& out) {
        const char* from = ++m_At;
        while (m_At < m_End) {
            const auto c = static_cast<unsigned char>(*m_At);
            if (c == '"') {
                out.append(from, m_At);
                ++m_At;
                return true;
            }
            if (c == '\\') {
                out.append(from, m_At);
                if (m_End - m_At < 2) return false;
                switch (m_At[1]) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    default: return false;  // "\u…" and anything else: the full parser's
                }
                m_At += 2;
                from = m_At;
            } else if (c < 0x20) {
                return false;
            } else if (c < 0x80) {
                ++m_At;
            } else {
                const size_t n = Utf8Length();
                if (n == 0) return false;
                m_At += n;
            }
        }
        return false;
    }
    // The length of the well-formed UTF-8 sequence at m_At (its first byte 0x80 or above), or 0.
    size_t Utf8Length() const {
        const auto* b = reinterpret_cast<const unsigned char*>(m_At);
        const size_t left = static_cast<size_t>(m_End - m_At);
        auto in = [&](size_t i, unsigned lo, unsigned hi) { return i < left && b[i] >= lo && b[i] <= hi; };
        const unsigned c = b[0];
        if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
        if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
        if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        if (c >= 0xF1 && c <= 0xF3) return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        return 0;
    }
    bool Digit() const { return m_At < m_End && *m_At >= '0' && *m_At <= '9'; }
    bool Number(Json& out) {
        const char* from = m_At;
        const bool negative = *m_At == '-';
        if (negative) ++m_At;
        if (!Digit()) return false;
        if (*m_At == '0') ++m_At;
        else
            while (Digit()) ++m_At;
        const char* digitsEnd = m_At;
        bool fraction = false;
        if (m_At < m_End && *m_At == '.') {
            ++m_At;
            if (!Digit()) return false;
            while (Digit()) ++m_At;
            fraction = true;
        }
        if (m_At < m_End && (*m_At == 'e' || *m_At == 'E')) {
            ++m_At;
            if (m_At < m_End && (*m_At == '+' || *m_At == '-')) ++m_At;
            if (!Digit()) return false;
            while (Digit()) ++m_At;
            fraction = true;
        }
        if (fraction) {
            double d = 0;
            if (!ReadDouble(from, m_At, d) || !std::isfinite(d)) return false;
            out = d;
            return true;
        }
        // Whole numbers as the full parser keeps them: unsigned, or signed when negative; one that
        // does not fit it turns into a float, which is left to it.
        uint64_t magnitude = 0;
        for (const char* d = from + (negative ? 1 : 0); d < digitsEnd; ++d) {
            const auto digit = static_cast<uint64_t>(*d - '0');
            if (magnitude > (UINT64_MAX - digit) / 10) return false;
            magnitude = magnitude * 10 + digit;
        }
        if (!negative) {
            out = magnitude;
            return true;
        }
        if (magnitude > uint64_t{1} << 63) return false;
        out = magnitude == uint64_t{1} << 63 ? INT64_MIN : -static_cast<int64_t>(magnitude);
        return true;
    }

    const char* m_At;
    const char* m_End;
    bool m_Comments;
};

// The parse behind both entry points: the limits first, then the parser, then (only for text
// already known to be bad) a second pass that learns where it broke.
bool Parse(std::string_view text, bool comments, Json& out, std::string& path, std::string& why) {
    // Text the quick reader takes is within the limits: no deeper than the limit, as it counts
    // every bracket outside strings and comments.
    if (text.size() <= kMaxJsonBytes && QuickReader(text, comments).Read(out)) return true;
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
