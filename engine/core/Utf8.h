#pragma once
// The one UTF-8 decoder: for what leaves the program as text (the trace, data files: the JSON
// writer refuses malformed bytes with an exception, so text from outside is checked or mended
// before it gets there), for the fonts' code points and for the game's own text conversions.
//
// One rule for malformed bytes: every malformed sequence reads as one U+FFFD. A malformed
// sequence is the longest start of a well-formed character that the text holds (a lead byte and
// the continuation bytes that may follow it), or else a single byte; the byte after it is read
// afresh. So "\xC3A" is U+FFFD and "A", a character cut short at the end of the text is one
// U+FFFD, and overlong forms, surrogates and values past U+10FFFF are one U+FFFD per byte.

#include <cstddef>
#include <string>
#include <string_view>

namespace zq {

struct Utf8Char {
    char32_t cp = 0;    // U+FFFD when malformed
    size_t length = 1;  // bytes read, at least one
    bool valid = true;
};

// The character at s[i] (i below s.size()).
Utf8Char DecodeUtf8At(std::string_view s, size_t i);

// Calls f(char32_t) for every code point of `s`, malformed sequences as U+FFFD.
template <class F>
void ForEachCodePoint(std::string_view s, F&& f) {
    for (size_t i = 0; i < s.size();) {
        const Utf8Char c = DecodeUtf8At(s, i);
        f(c.cp);
        i += c.length;
    }
}

std::u32string DecodeUtf8(std::string_view s);
// Appends the UTF-8 form of `cp` (a Unicode scalar value).
void AppendUtf8(std::string& out, char32_t cp);

// Well-formed UTF-8: no stray or missing continuation bytes, overlong forms or surrogates.
bool IsValidUtf8(std::string_view s);
// `s` with every malformed sequence replaced by U+FFFD.
std::string ToValidUtf8(std::string_view s);

}  // namespace zq
