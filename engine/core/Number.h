#pragma once
// Reading a number written as text (script lines, command-line options, remote values), the whole
// text or nothing. One function so that the native and the browser builds read alike: the
// browser's C++ library has no std::from_chars for floating point.

#include <string_view>

namespace zq {

// A decimal number, as std::from_chars reads one: no leading blanks or '+', no hexadecimal; out
// of the double's range is an error. False leaves `out` as it was.
bool ParseDouble(std::string_view text, double& out);

}  // namespace zq
