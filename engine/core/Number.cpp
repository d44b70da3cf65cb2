#include "engine/core/Number.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace zq {

bool ParseDouble(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char first = text.front();
    if (first != '-' && first != '.' && first != 'i' && first != 'I' && first != 'n' && first != 'N' &&
        (first < '0' || first > '9'))
        return false;
    if (text.find_first_of("xXpP") != std::string_view::npos) return false;
    // strtod needs the terminator; the game never changes the C locale, so '.' is the point.
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

}  // namespace zq
