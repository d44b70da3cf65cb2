#pragma once
// A PNG writer for screenshots: 8-bit RGB or RGBA, no filtering, deflate "stored" blocks.
//
// The files are larger than a compressing encoder's (about the raw size) but the writer needs no
// library and is a few dozen lines that can be checked by eye; screenshots are for tests and bug
// reports, where size does not matter and exactness does.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zq::png {

// Pixels row by row from the top, `channels` (3 or 4) bytes a pixel, no padding between rows.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;
};

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

// The complete file. An empty or inconsistent picture gives an empty result. `compress` deflates
// the data with zlib where the build has it (series of many screenshots), stored blocks otherwise.
std::vector<uint8_t> Encode(const Picture& picture, bool compress = false);
// False, with the reason, when the picture is unusable or the file cannot be written.
bool Write(const std::filesystem::path& file, const Picture& picture, std::string& error, bool compress = false);

}  // namespace zq::png
