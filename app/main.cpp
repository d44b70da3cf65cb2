#include <cstdio>
#include <string>

#include "app/CheckAssets.h"
#include "app/Headless.h"
#include "app/Monkey.h"
#include "app/Options.h"
#include "app/StoryMap.h"
#include "app/Timeline.h"
#include "app/Window.h"

int main(int argc, char** argv) {
    // The authoring tools are commands of their own, with their own arguments.
    if (argc > 1 && std::string(argv[1]) == "timeline") return app::RunTimeline(argc - 2, argv + 2);
    if (argc > 1 && std::string(argv[1]) == "story-map") return app::RunStoryMap(argc - 2, argv + 2);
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
    if (options.version) {
        std::printf("zavo %s\n", app::Version());
        return 0;
    }
    if (options.checkAssets) return app::CheckAssets(options);
#if ZQ_HAVE_WINDOW
    if (!options.headless) return app::RunWindow(options);
#endif
    if (options.monkey > 0) return app::RunMonkey(options);
    return app::RunHeadless(options);
}
