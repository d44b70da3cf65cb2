#pragma once
// Files watched for changes on disk, for a host that shows edits to its data while it runs.
//
// A thread of its own looks at each file's modification time and size a few times a second, so
// that the frame loop pays nothing but a look at a flag. A file that appears, disappears or is
// written counts as changed. Changes are gathered until the host takes them.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace zq {

class FileWatch {
public:
    explicit FileWatch(std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // The files to watch from now on. A file not watched before is taken as it is on disk now (a
    // change before this call is not one); one watched before goes on from what was last seen of
    // it. Changes gathered for files no longer watched are dropped.
    void Watch(std::vector<std::filesystem::path> files);
    // Whether a change waits to be taken.
    bool Changed() const { return m_Changed.load(std::memory_order_acquire); }
    // The files changed since the last call, each once, in the order they were watched.
    std::vector<std::filesystem::path> TakeChanges();

private:
    struct Stamp {
        bool exists = false;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        std::filesystem::path file;
        Stamp stamp;
        bool changed = false;
    };
    static Stamp Look(const std::filesystem::path& file);
    void Run();

    const std::chrono::milliseconds m_Interval;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::vector<Entry> m_Entries;  // under m_Mutex
    unsigned m_List = 0;           // under m_Mutex: counts the calls to Watch
    bool m_Stop = false;           // under m_Mutex
    std::atomic<bool> m_Changed{false};
    std::thread m_Thread;
};

}  // namespace zq
