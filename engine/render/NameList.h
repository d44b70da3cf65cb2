#pragma once
// The names a description field accepts, as one line for its error messages ("a, b, c").

#include <array>
#include <string>
#include <string_view>

namespace zq {

template <size_t N>
std::string JoinNames(const std::array<std::string_view, N>& names) {
    std::string out;
    for (auto n : names) {
        if (!out.empty()) out += ", ";
        out += n;
    }
    return out;
}

}  // namespace zq
