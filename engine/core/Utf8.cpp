/*
 * Turns UTF-8 bytes into code points and back. DecodeUtf8At is the only place that judges bytes;
 * decoding, validating and mending all step through the text by the length it returns, so they
 * agree on where a malformed sequence ends. That length is at least one, which is what makes those
 * loops finish.
 */
#include "engine/core/Utf8.h"

namespace zq {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

Utf8Char DecodeUtf8At(std::string_view s, size_t i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1, true};
    // The length of the character a lead byte starts, and the range its second byte must be in:
    // the narrow ranges shut out overlong forms, surrogates and values past U+10FFFF.
    size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    // C0 and C1 match no branch, since they could only start overlong two-byte forms.
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2, cp = b0 & 0x1F;
    else if (b0 >= 0xE0 && b0 <= 0xEF)
        length = 3, cp = b0 & 0x0F, lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
    else if (b0 >= 0xF0 && b0 <= 0xF4)
        length = 4, cp = b0 & 0x07, lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    else return {kReplacement, 1, false};
    for (size_t k = 1; k < length; ++k) {
        // Text ending after E2 82 fails at k = 2, so both bytes become one replacement.
        if (i + k >= s.size()) return {kReplacement, k, false};
        const auto b = static_cast<unsigned char>(s[i + k]);
        // The offending byte is left out of the length, so the caller reads it next as a possible
        // lead byte.
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return {kReplacement, k, false};
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, length, true};
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    // Enough for any input, as each code point uses up at least one byte.
    out.reserve(s.size());
    ForEachCodePoint(s, [&](char32_t cp) { out.push_back(cp); });
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const Utf8Char c = DecodeUtf8At(s, i);
        if (!c.valid) return false;
        i += c.length;
    }
    return true;
}

std::string ToValidUtf8(std::string_view s) {
    std::string out;
    // Exact for valid text; a replacement takes three bytes, so mended text can outgrow this.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const Utf8Char c = DecodeUtf8At(s, i);
        if (c.valid) out.append(s.substr(i, c.length));
        else out += "\xEF\xBF\xBD";
        i += c.length;
    }
    return out;
}

}  // namespace zq
