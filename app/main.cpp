#include <cstdio>
#include <string>

#if ZQ_HAVE_WINDOW
#include <dlfcn.h>

#include <filesystem>
#endif

#include "app/CheckAssets.h"
#include "app/Headless.h"
#include "app/Monkey.h"
#include "app/NewLevel.h"
#include "app/Options.h"
#include "app/StoryMap.h"
#include "app/Timeline.h"

#if ZQ_HAVE_WINDOW
namespace {

// The window lives in a module beside this program, or in the library folder once installed
// (app/CMakeLists.txt), so that SDL and the libraries it needs are loaded only here, when a window
// is wanted.
int OpenWindow(const app::Options& options) {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    std::filesystem::path module = here / ZQ_WINDOW_MODULE;
    if (!std::filesystem::exists(module, ec)) module = here / ZQ_INSTALLED_WINDOW_DIR / ZQ_WINDOW_MODULE;
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Run = int (*)(const app::Options&);
    Run run = handle ? reinterpret_cast<Run>(dlsym(handle, "zq_run_window")) : nullptr;
    if (!run) {
        std::fprintf(stderr, "zavo: cannot open a window (%s); --headless plays without one\n", dlerror());
        return 1;
    }
    return run(options);
}

}  // namespace
#endif

int main(int argc, char** argv) {
    // The authoring tools are commands of their own, with their own arguments.
    if (argc > 1 && std::string(argv[1]) == "timeline") return app::RunTimeline(argc - 2, argv + 2);
    if (argc > 1 && std::string(argv[1]) == "story-map") return app::RunStoryMap(argc - 2, argv + 2);
    if (argc > 1 && std::string(argv[1]) == "new-level") return app::RunNewLevel(argc - 2, argv + 2);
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
    if (!options.headless) return OpenWindow(options);
#endif
    if (options.monkey > 0) return app::RunMonkey(options);
    return app::RunHeadless(options);
}
