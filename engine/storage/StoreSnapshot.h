#pragma once
// Reading a settings store from its bytes alone, without writing anything: for a folder the game
// may not write, a store another game holds, and whatever can still be saved from a damaged one.
//
// The store is an SQLite file with a write-ahead log beside it. The log is checked frame by frame
// (its own checksums), the file's pages are overlaid with the last committed copy of each page the
// log holds, and the result is opened in memory and read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zq::store {

struct Row {
    std::string key;
    bool isInt = true;
    int i = 0;
    std::string s;
};

// What a write-ahead log holds.
struct LogReport {
    uint64_t size = 0;       // bytes in the file
    bool headerOk = false;   // a log of SQLite's own, with a sound header
    int transactions = 0;    // whole committed transactions at its start
    uint64_t goodBytes = 0;  // the bytes those take, header included
    // Cut short (ends inside a frame) or garbled (a frame of the current log fails its checksum,
    // or the header is not a log's): what follows the good part is lost.
    bool damaged = false;
    std::string what;  // how, when damaged: "cut short", "garbled", "not a log"
};
LogReport InspectLog(std::string_view log);

// The rows of the store whose main file holds `file` and whose log holds `log` (either may be
// empty). Where the file's first page is missing or unreadable, the layout this game gives a new
// store stands in for it. False (with `why`) when nothing could be read.
bool ReadRows(std::string_view file, std::string_view log, std::vector<Row>& rows, std::string& why);

// A number stored as a 64-bit integer, within an int.
int ClampToInt(int64_t v);

}  // namespace zq::store
