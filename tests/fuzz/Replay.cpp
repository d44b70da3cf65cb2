// Without libFuzzer: runs the target once on every file named, or on every file in a folder named.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    size_t runs = 0;
    // Binary mode hands the target the exact bytes. An empty file is a run too, with size 0.
    auto run = [&](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++runs;
    };
    for (int i = 1; i < argc; ++i) {
        const fs::path p = argv[i];
        if (fs::is_directory(p)) {
            std::vector<fs::path> files;
            for (auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
            // Directory iteration has no fixed order; sorting makes a folder replay the same way
            // each time.
            std::sort(files.begin(), files.end());
            for (auto& f : files) run(f);
        } else if (fs::is_regular_file(p)) {
            run(p);
        } else {
            // The first bad argument ends the replay, but the files named before it have already
            // been run.
            std::fprintf(stderr, "replay: no such file or folder %s\n", argv[i]);
            return 1;
        }
    }
    // Reached only when no input ended the process, as a failed Check aborts before this line.
    std::printf("replay: %zu inputs, no finding\n", runs);
    return 0;
}
