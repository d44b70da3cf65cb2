/*
 * Gives each fuzzing process a scratch assets folder in which the game's folders appear as links,
 * so that an input can refer to them. The first call of Assets() builds it and an exit handler
 * removes it. WriteAsset places an input there, and Check ends the process when a rule is broken.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fuzz {

namespace fs = std::filesystem;

const fs::path& Assets() {
    // Never destroyed, so that the clean-up at exit can still read it.
    static const fs::path* dir = [] {
        const fs::path d = fs::temp_directory_path() / ("zq-fuzz-" + std::to_string(getpid()));
        // The abort in Check skips the exit handler, so an earlier process with the same id may
        // have left its folder behind.
        fs::remove_all(d);
        fs::create_directories(d / "assets");
        for (auto& entry : fs::directory_iterator(ZQ_ASSETS_DIR))
            if (entry.is_directory())
                fs::create_directory_symlink(entry.path(), d / "assets" / entry.path().filename());
        fs::create_directories(d / "assets" / "Fuzz");
        // remove_all deletes links without following them, so the game's files stay; the error
        // code keeps a failure from throwing during exit.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Assets().parent_path(), ec);
        });
        return new fs::path(d / "assets");
    }();
    return *dir;
}

void WriteAsset(std::string_view resourcePath, const uint8_t* data, size_t size) {
    // Only into the scratch folder's own Fuzz/: the others are the game's, linked in.
    Check(resourcePath.rfind("Fuzz/", 0) == 0, "inputs are written under Fuzz/");
    const fs::path file = Assets() / (std::string(resourcePath) + ".json");
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

void Check(bool holds, std::string_view what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: broken promise: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzz
