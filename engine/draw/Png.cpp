/*
 * Turns an in-memory RGB or RGBA picture into PNG bytes and can save them to disk. The pixels
 * become filter-prefixed rows, the rows become one zlib stream, and that stream is wrapped in
 * checksummed chunks after the PNG signature. Compression uses zlib when it is built in and asked
 * for; otherwise, or when zlib fails, the stream is written by hand as stored blocks, so encoding
 * works without the library. An empty byte vector is how the encoder reports a picture it rejects,
 * and the file writer relies on that.
 */
#include "engine/draw/Png.h"

#include <array>
#include <fstream>

#if ZQ_HAVE_ZLIB
#include <zlib.h>
#endif

namespace zq::png {

namespace {

// Built once, on first use. Entry n is the CRC remainder of the single byte n, worked out bit by
// bit with the reflected polynomial, so Crc32 can take a whole byte per step.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// PNG integers and the Adler-32 trailer are big-endian, so the high byte goes first whatever the
// host's byte order.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so its start is marked after the
    // length is written.
    const size_t typeAt = out.size();
    // The array's fifth char is the terminating zero, which must stay out of the file.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32(out, Crc32(out.data() + typeAt, out.size() - typeAt));
}

}  // namespace

// The inversion on entry undoes the one on exit, so passing an earlier result as crc continues the
// checksum over the next piece of data.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    const auto& table = CrcTable();
    uint32_t c = crc ^ 0xffffffffu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler) {
    // 5552 is the longest run for which the sums cannot overflow 32 bits before the modulo.
    uint32_t a = adler & 0xffff, b = adler >> 16;
    while (size > 0) {
        const size_t run = size < 5552 ? size : 5552;
        for (size_t i = 0; i < run; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
        data += run;
        size -= run;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> Encode(const Picture& p, bool compress) {
    if (p.width <= 0 || p.height <= 0 || (p.channels != 3 && p.channels != 4)) return {};
    const size_t rowBytes = static_cast<size_t>(p.width) * p.channels;
    // The row copies below trust this exact size match to stay inside the buffer.
    if (p.pixels.size() != rowBytes * p.height) return {};

    // The image data as PNG filters it: every row starts with its filter type, 0 (none).
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * p.height);
    for (int y = 0; y < p.height; ++y) {
        raw.push_back(0);
        const uint8_t* row = p.pixels.data() + rowBytes * y;
        raw.insert(raw.end(), row, row + rowBytes);
    }

    // zlib stream: header (deflate, 32K window, no dictionary, check bits), stored blocks of at most
    // 65535 bytes each with their length and its complement, then the Adler-32 of the raw data.
    std::vector<uint8_t> z;
#if ZQ_HAVE_ZLIB
    if (compress) {
        // In: the room available, a worst-case bound. Out: the bytes really used, to which the
        // buffer is then cut.
        uLongf size = compressBound(static_cast<uLong>(raw.size()));
        z.resize(size);
        if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) == Z_OK) z.resize(size);
        else z.clear();
    }
#else
    (void)compress;
#endif
    if (z.empty()) {
        z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
        z.push_back(0x78);
        z.push_back(0x01);
        size_t at = 0;
        do {
            // For 70000 raw bytes the blocks hold 65535 and 4465, and only the second carries the
            // final flag.
            const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
            const bool last = at + n == raw.size();
            z.push_back(last ? 1 : 0);
            // Lengths here are little-endian, unlike the rest of the file: 4465 (0x1171) is stored
            // as 71 11, its complement as 8e ee.
            z.push_back(static_cast<uint8_t>(n));
            z.push_back(static_cast<uint8_t>(n >> 8));
            z.push_back(static_cast<uint8_t>(~n));
            z.push_back(static_cast<uint8_t>(~n >> 8));
            z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
            at += n;
        } while (at < raw.size());
        PutU32(z, Adler32(raw.data(), raw.size()));
    }

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(p.width));
    PutU32(header, static_cast<uint32_t>(p.height));
    header.push_back(8);                        // bits per channel
    header.push_back(p.channels == 4 ? 6 : 2);  // colour type: RGBA or RGB
    header.push_back(0);                        // deflate
    header.push_back(0);                        // adaptive filtering (every row says "none")
    header.push_back(0);                        // not interlaced
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", {});
    return out;
}

bool Write(const std::filesystem::path& file, const Picture& picture, std::string& error, bool compress) {
    const std::vector<uint8_t> bytes = Encode(picture, compress);
    // Encoding comes before opening, so a rejected picture does not truncate an existing file.
    if (bytes.empty()) {
        error = "the picture has no pixels";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace zq::png
