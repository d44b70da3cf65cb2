#pragma once
// Walking the code points of UTF-8 text, for the font sources.

#include <cstdint>
#include <string_view>

namespace zq::draw {

// Code points of UTF-8 text; malformed bytes read as U+FFFD.
template <class F>
void ForEachCodePoint(std::string_view s, F&& f) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xfffd;
        size_t n = 1;
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 0x6 && i + 1 < s.size()) cp = ((c & 0x1fu) << 6) | (s[i + 1] & 0x3fu), n = 2;
        else if ((c >> 4) == 0xe && i + 2 < s.size())
            cp = ((c & 0x0fu) << 12) | ((s[i + 1] & 0x3fu) << 6) | (s[i + 2] & 0x3fu), n = 3;
        else if ((c >> 3) == 0x1e && i + 3 < s.size())
            cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3fu) << 12) | ((s[i + 2] & 0x3fu) << 6) | (s[i + 3] & 0x3fu), n = 4;
        f(cp);
        i += n;
    }
}
}  // namespace zq::draw
