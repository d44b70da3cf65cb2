// The command line, and the page's address that the browser build turns into one
// (index.html?progress=2&seed=7 is --progress 2 --seed 7). The input is either: words apart on
// newlines, or (starting with '?') an address's query. What is taken must be within its bounds.
#include <cmath>
#include <string>
#include <vector>

#include "app/Options.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string Unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') out += ' ';
        else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(s[i + 2])))
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)), i += 2;
        else out += s[i];
    }
    return out;
}

// As the page does: every key=value becomes --key value, a key alone --key.
std::vector<std::string> QueryWords(std::string_view query) {
    std::vector<std::string> words;
    for (size_t at = 0; at <= query.size();) {
        const size_t amp = std::min(query.find('&', at), query.size());
        const std::string_view pair = query.substr(at, amp - at);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            words.push_back("--" + Unescape(pair.substr(0, eq)));
            if (eq != std::string_view::npos && eq + 1 < pair.size()) words.push_back(Unescape(pair.substr(eq + 1)));
        }
        at = amp + 1;
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    std::vector<std::string> words{"zavo"};
    if (!text.empty() && text[0] == '?') {
        for (auto& w : QueryWords(text.substr(1))) words.push_back(std::move(w));
    } else {
        for (size_t at = 0; at < text.size();) {
            const size_t nl = std::min(text.find('\n', at), text.size());
            words.emplace_back(text.substr(at, nl - at));
            at = nl + 1;
        }
    }
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    app::Options o;
    std::string error;
    if (!app::ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error)) {
        fuzz::Check(!error.empty(), "a refused command line says why");
        return 0;
    }
    if (o.seconds)
        fuzz::Check(std::isfinite(*o.seconds) && *o.seconds >= 0 && *o.seconds <= 86400, "--seconds within a day");
    fuzz::Check(o.levelFrom >= 1 && o.levelFrom <= o.levelTo && o.levelTo <= 15, "--levels within 1-15");
    fuzz::Check(o.progress >= -1 && o.progress <= 15, "--progress within 0-15");
    fuzz::Check(o.monkey >= 0, "--monkey counts sessions");
    return 0;
}
