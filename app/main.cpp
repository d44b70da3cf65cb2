#include <cstdio>
#include <string>

#include "app/CheckAssets.h"
#include "app/Headless.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    app::Options options;
    std::string error;
    if (!app::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "zavo: %s\n\n%s", error.c_str(), app::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(app::Usage(), stdout);
        return 0;
    }
    if (options.checkAssets) return app::CheckAssets(options);
    return app::RunHeadless(options);
}
