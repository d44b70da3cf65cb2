// The one UTF-8 decoder and its one rule for malformed bytes: a U+FFFD for every malformed
// sequence (the longest start of a character the text holds, or one byte), the byte after it read
// afresh; the checks and the mending follow the same rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Utf8.h"

namespace {

constexpr char32_t R = 0xFFFD;

struct Case {
    const char* what;
    std::string bytes;
    std::u32string codePoints;
};

const std::vector<Case> kCases = {
    {"empty", "", U""},
    {"ASCII", "Zavo", U"Zavo"},
    {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\xB6", U"\u00E9\u20AC\U0001F436"},
    {"the edges of Unicode",
     std::string("\x00", 1) + "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
     {0, 0x7F, 0x7FF, 0xFFFF, 0x10FFFF}},
    {"a lead byte followed by ASCII keeps the ASCII",
     "\xC3"
     "A",
     {R, U'A'}},
    {"a three-byte character cut short is one mark",
     "\xE2\x82"
     "A",
     {R, U'A'}},
    {"a four-byte character cut short at the end is one mark", "\xF0\x9F\x90", {R}},
    {"a stray continuation byte",
     "a\x80"
     "b",
     {U'a', R, U'b'}},
    {"two stray continuation bytes are two marks", "\x80\xBF", {R, R}},
    {"an overlong slash is a mark per byte", "\xC0\xAF", {R, R}},
    {"an overlong three-byte form", "\xE0\x80\xAF", {R, R, R}},
    {"a surrogate", "\xED\xA0\x80", {R, R, R}},
    {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"bytes that never start anything", "\xFE\xFF", {R, R}},
    {"a lead byte before another character", "\xE2\xC3\xA9", {R, U'\u00E9'}},
};

TEST(Utf8, EveryMalformedSequenceIsOneReplacementAndTheNextByteIsReadAfresh) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zq::DecodeUtf8(c.bytes), c.codePoints);
        std::u32string walked;
        zq::ForEachCodePoint(c.bytes, [&](char32_t cp) { walked.push_back(cp); });
        EXPECT_EQ(walked, c.codePoints);

        // Mending writes the same code points back, and only well-formed text is left alone.
        std::string mended;
        for (char32_t cp : c.codePoints) zq::AppendUtf8(mended, cp);
        EXPECT_EQ(zq::ToValidUtf8(c.bytes), mended);
        const bool wellFormed = c.codePoints.find(R) == std::u32string::npos;
        EXPECT_EQ(zq::IsValidUtf8(c.bytes), wellFormed);
        if (wellFormed) {
            EXPECT_EQ(mended, c.bytes);
        }
        EXPECT_TRUE(zq::IsValidUtf8(mended));
    }
}

}  // namespace
