/*
 * Turns the bytes of a store and its log into rows, working in memory only. Walk checks the log
 * and notes where the last committed copy of each page lies; InspectLog keeps just its report,
 * while ReadRows lays those pages over the file's own and passes the image to ReadImage. If that
 * image has no usable first page or yields nothing, ReadRows fills the gaps from NewStoreImage and
 * tries once more. Pages count from 1, so page pg starts at (pg - 1) * pageSize.
 */
#include "engine/storage/StoreSnapshot.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

namespace zq::store {

namespace {

constexpr uint32_t kLogMagic = 0x377f0682;  // the low bit set: checksums over big-endian words
constexpr size_t kLogHeader = 32, kFrameHeader = 24;

uint32_t Be32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
void PutBe32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// The log's running checksum over `n` bytes (a multiple of 8), continuing from s0, s1.
void Checksum(const unsigned char* p, size_t n, bool bigEndian, uint32_t& s0, uint32_t& s1) {
    // Each sum feeds the other, so the order of the words matters as well as their values: from 0,
    // 0 the words 1 and 2 give s0 = 1, s1 = 3.
    for (size_t i = 0; i + 8 <= n; i += 8) {
        uint32_t a, b;
        if (bigEndian) {
            a = Be32(p + i);
            b = Be32(p + i + 4);
        } else {
            std::memcpy(&a, p + i, 4);
            std::memcpy(&b, p + i + 4, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            a = __builtin_bswap32(a);
            b = __builtin_bswap32(b);
#endif
        }
        s0 += a + s1;
        s1 += b + s0;
    }
}

bool ValidPageSize(uint32_t n) { return n >= 512 && n <= 65536 && (n & (n - 1)) == 0; }

// The committed pages of a log (page number to the offset of its last committed copy) and the
// store's size in pages after the last commit.
struct LogPages {
    uint32_t pageSize = 0;
    uint32_t dbPages = 0;
    std::map<uint32_t, size_t> pages;
};

// Stops at the first frame that is stale or fails its checksum, and reports what was committed
// before it. An empty log is not damaged; it simply holds no pages. `out` may be null when only
// the report is wanted.
LogReport Walk(std::string_view log, LogPages* out) {
    LogReport r;
    r.size = log.size();
    if (log.empty()) return r;
    const auto* p = reinterpret_cast<const unsigned char*>(log.data());
    if (log.size() < kLogHeader) {
        r.damaged = true;
        r.what = "cut short";
        return r;
    }
    const uint32_t magic = Be32(p);
    const uint32_t pageSize = Be32(p + 8);
    uint32_t s0 = 0, s1 = 0;
    const bool bigEndian = (magic & 1) != 0;
    if ((magic & ~1u) != kLogMagic || Be32(p + 4) != 3007000 || !ValidPageSize(pageSize)) {
        r.damaged = true;
        r.what = "not a log";
        return r;
    }
    // The header's sums are also the starting value for the first frame, so s0 and s1 must be
    // carried on, not reset.
    Checksum(p, 24, bigEndian, s0, s1);
    if (s0 != Be32(p + 24) || s1 != Be32(p + 28)) {
        r.damaged = true;
        r.what = "garbled";
        return r;
    }
    r.headerOk = true;
    r.goodBytes = kLogHeader;
    const uint32_t salt1 = Be32(p + 16), salt2 = Be32(p + 20);
    const size_t frame = kFrameHeader + pageSize;
    std::map<uint32_t, size_t> pending;
    size_t at = kLogHeader;
    for (; at + frame <= log.size(); at += frame) {
        const unsigned char* f = p + at;
        // Frames of an earlier round of the log (other salts) are what it held before it was
        // restarted: not part of it.
        if (Be32(f + 8) != salt1 || Be32(f + 12) != salt2) break;
        // The sums chain from frame to frame, so a frame is valid only if those before it were.
        // They cover the first 8 bytes of the frame header and the page, but not the salts or the
        // stored sums.
        uint32_t c0 = s0, c1 = s1;
        Checksum(f, 8, bigEndian, c0, c1);
        Checksum(f + kFrameHeader, pageSize, bigEndian, c0, c1);
        if (c0 != Be32(f + 16) || c1 != Be32(f + 20)) {
            r.damaged = true;
            r.what = "garbled";
            break;
        }
        s0 = c0;
        s1 = c1;
        // Pages wait here until a frame with a nonzero commit size arrives. A transaction the log
        // ends in the middle of therefore never reaches `out`, and a page written twice keeps its
        // later copy.
        pending[Be32(f)] = at + kFrameHeader;
        if (const uint32_t commitSize = Be32(f + 4); commitSize != 0) {
            ++r.transactions;
            // With 4096-byte pages a frame takes 4120 bytes, so one transaction of two frames
            // gives 32 + 2 * 4120 = 8272.
            r.goodBytes = at + frame;
            if (out) {
                for (auto& [pg, off] : pending) out->pages[pg] = off;
                out->dbPages = commitSize;
            }
            pending.clear();
        }
    }
    // Measured over the whole file, stale frames included: leftover whole frames of an earlier
    // round leave no remainder and are not damage, while 100 bytes after the last whole frame are.
    if (!r.damaged && (log.size() - kLogHeader) % frame != 0) {
        r.damaged = true;
        r.what = "cut short";
    }
    if (out) out->pageSize = pageSize;
    return r;
}

// The first pages of a new store of this game, at `pageSize`.
std::string NewStoreImage(uint32_t pageSize) {
    sqlite3* db = nullptr;
    std::string image;
    if (sqlite3_open(":memory:", &db) == SQLITE_OK) {
        const std::string sql =
            "PRAGMA page_size=" + std::to_string(pageSize) +
            "; CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);";
        sqlite3_int64 size = 0;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
            if (unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0)) {
                image.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
                sqlite3_free(bytes);
            }
    }
    sqlite3_close(db);
    return image;
}

bool LooksLikeFirstPage(std::string_view page) {
    return page.size() >= 100 && page.substr(0, 16) == std::string_view("SQLite format 3\0", 16);
}

// Opens `image` in memory, read only, and reads the settings table as far as it goes.
bool ReadImage(std::string image, std::vector<Row>& rows, std::string& why) {
    if (image.size() < 512) {
        why = "nothing left to read";
        return false;
    }
    auto* h = reinterpret_cast<unsigned char*>(image.data());
    h[18] = h[19] = 1;   // read as a plain file, not through a log
    PutBe32(h + 28, 0);  // its size is the image's
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        sqlite3_close(db);
        why = "out of memory";
        return false;
    }
    auto* buf = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!buf) {
        sqlite3_close(db);
        why = "out of memory";
        return false;
    }
    std::memcpy(buf, image.data(), image.size());
    const auto size = static_cast<sqlite3_int64>(image.size());
    // SQLite owns buf from here on and frees it even when this call fails, which is why it came
    // from sqlite3_malloc64 and the error path does not free it.
    if (sqlite3_deserialize(db, "main", buf, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    bool any = false;
    if (sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM settings", -1, &st, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!key) continue;
            Row row;
            row.key = key;
            if (sqlite3_column_type(st, 2) != SQLITE_NULL) {
                row.isInt = false;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                row.s = text ? text : "";
            } else {
                row.i = ClampToInt(sqlite3_column_int64(st, 1));
            }
            rows.push_back(std::move(row));
            any = true;
        }
        if (rc != SQLITE_DONE) why = sqlite3_errmsg(db);
    } else {
        why = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return any || why.empty();
}

}  // namespace

// For example, 3000000000 becomes 2147483647 instead of wrapping to a negative number.
int ClampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

LogReport InspectLog(std::string_view log) { return Walk(log, nullptr); }

// Pass `rows` empty: the second attempt takes any row in it as proof that something was read.
bool ReadRows(std::string_view file, std::string_view log, std::vector<Row>& rows, std::string& why) {
    LogPages fromLog;
    const LogReport report = Walk(log, &fromLog);
    uint32_t pageSize = 0;
    if (file.size() >= 100 && LooksLikeFirstPage(file)) {
        const auto* h = reinterpret_cast<const unsigned char*>(file.data());
        const uint32_t n = (uint32_t{h[16]} << 8) | h[17];
        // The two-byte field cannot hold 65536, so the format stores 1 for it; bytes 0x10 0x00
        // mean 4096.
        pageSize = n == 1 ? 65536 : n;
        if (!ValidPageSize(pageSize)) pageSize = 0;
    }
    if (report.headerOk && !fromLog.pages.empty()) {
        if (pageSize && pageSize != fromLog.pageSize) fromLog.pages.clear();  // a log of another file
        else pageSize = fromLog.pageSize;
    }
    if (!pageSize) pageSize = 4096;
    // The file's pages, each replaced by its last committed copy in the log.
    size_t pages = file.size() / pageSize;
    if (!fromLog.pages.empty()) pages = fromLog.dbPages;
    // After a commit that shrank the store, the log may still hold pages past its end: with
    // dbPages 5 and a logged page 7, the image gets 7 pages.
    for (const auto& [pg, off] : fromLog.pages) pages = std::max<size_t>(pages, pg);
    std::string image(pages * pageSize, '\0');
    std::vector<bool> have(pages + 1, false);
    // Only whole pages are copied; a part page at the end of the file stays zeroed and counts as
    // missing.
    for (size_t pg = 1; pg <= pages && pg * pageSize <= file.size(); ++pg) {
        std::memcpy(image.data() + (pg - 1) * pageSize, file.data() + (pg - 1) * pageSize, pageSize);
        have[pg] = true;
    }
    for (const auto& [pg, off] : fromLog.pages) {
        if (pg == 0 || pg > pages) continue;
        std::memcpy(image.data() + (pg - 1) * pageSize, log.data() + off, pageSize);
        have[pg] = true;
    }
    const bool firstPageOk = pages >= 1 && have[1] && LooksLikeFirstPage(std::string_view(image).substr(0, pageSize));
    if (firstPageOk) {
        const auto* h = reinterpret_cast<const unsigned char*>(image.data());
        // A readable first page with another application id ends the attempt, so a foreign
        // database is never patched with this game's layout.
        if (Be32(h + 68) != 0x5A515354) {
            why = "not a settings file of this game";
            return false;
        }
        if (ReadImage(image, rows, why)) return true;
    }
    // The first page is gone or unreadable: a new store's layout stands in for the pages missing
    // (the settings table's pages come right after the first in every store this game made).
    const std::string fresh = NewStoreImage(pageSize);
    if (fresh.empty()) {
        if (why.empty()) why = "nothing left to read";
        return false;
    }
    const size_t freshPages = fresh.size() / pageSize;
    if (image.size() < fresh.size()) {
        image.resize(fresh.size(), '\0');
        have.resize(freshPages + 1, false);
    }
    // Page 1 is replaced even if present, as it was unusable or led to no rows. If page 2 survived
    // and page 3 did not, page 2 stays and page 3 comes from the fresh store.
    for (size_t pg = 1; pg <= freshPages; ++pg)
        if (pg == 1 || !have[pg])
            std::memcpy(image.data() + (pg - 1) * pageSize, fresh.data() + (pg - 1) * pageSize, pageSize);
    why.clear();
    if (ReadImage(image, rows, why) && !rows.empty()) return true;
    if (why.empty()) why = "nothing left to read";
    return false;
}

}  // namespace zq::store
