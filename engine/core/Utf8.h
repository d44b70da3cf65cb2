#pragma once
// UTF-8 text checks for what leaves the program as text (the trace, data files): the JSON writer
// refuses malformed bytes with an exception, so text from outside (a script line, a file name) is
// checked, or mended, before it gets there.

#include <string>
#include <string_view>

namespace zq {

// Well-formed UTF-8: no stray or missing continuation bytes, overlong forms or surrogates.
bool IsValidUtf8(std::string_view s);
// `s` with every byte that is not part of a well-formed character replaced by U+FFFD.
std::string ToValidUtf8(std::string_view s);

}  // namespace zq
