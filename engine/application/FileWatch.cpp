#include "engine/application/FileWatch.h"

#include <algorithm>
#include <utility>

namespace zq {

FileWatch::FileWatch(std::chrono::milliseconds interval) : m_Interval(interval), m_Thread([this] { Run(); }) {}

FileWatch::~FileWatch() {
    {
        std::lock_guard lock(m_Mutex);
        m_Stop = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

FileWatch::Stamp FileWatch::Look(const std::filesystem::path& file) {
    std::error_code ec;
    Stamp s;
    s.time = std::filesystem::last_write_time(file, ec);
    if (ec) return {};
    s.size = std::filesystem::file_size(file, ec);
    if (ec) return {};
    s.exists = true;
    return s;
}

void FileWatch::Watch(std::vector<std::filesystem::path> files) {
    std::vector<Entry> entries;
    entries.reserve(files.size());
    for (auto& f : files) entries.push_back({std::move(f), {}, false});
    std::lock_guard lock(m_Mutex);
    // A file watched before keeps what was last seen of it, so that a change made while the host
    // was busy (rebuilding from the last one) still counts; a new file is taken as it is now.
    for (Entry& e : entries) {
        const auto before =
            std::find_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& o) { return o.file == e.file; });
        if (before != m_Entries.end()) {
            e.stamp = before->stamp;
            e.changed = before->changed;
        } else {
            e.stamp = Look(e.file);
        }
    }
    m_Entries = std::move(entries);
    ++m_List;
    m_Changed.store(std::any_of(m_Entries.begin(), m_Entries.end(), [](const Entry& e) { return e.changed; }),
                    std::memory_order_release);
}

std::vector<std::filesystem::path> FileWatch::TakeChanges() {
    std::vector<std::filesystem::path> changed;
    std::lock_guard lock(m_Mutex);
    for (Entry& e : m_Entries)
        if (std::exchange(e.changed, false)) changed.push_back(e.file);
    m_Changed.store(false, std::memory_order_release);
    return changed;
}

void FileWatch::Run() {
    std::unique_lock lock(m_Mutex);
    while (!m_Wake.wait_for(lock, m_Interval, [this] { return m_Stop; })) {
        // Looked at outside the lock, so that the host never waits on the disk.
        const unsigned list = m_List;
        std::vector<std::filesystem::path> files;
        files.reserve(m_Entries.size());
        for (const Entry& e : m_Entries) files.push_back(e.file);
        lock.unlock();
        std::vector<Stamp> stamps;
        stamps.reserve(files.size());
        for (const auto& f : files) stamps.push_back(Look(f));
        lock.lock();
        // The list may have been replaced meanwhile, its files looked at afresh: these looks are
        // then older than its own.
        if (m_List != list) continue;
        bool any = false;
        for (size_t i = 0; i < m_Entries.size(); ++i) {
            Entry& e = m_Entries[i];
            if (e.stamp == stamps[i]) continue;
            e.stamp = stamps[i];
            e.changed = true;
            any = true;
        }
        if (any) m_Changed.store(true, std::memory_order_release);
    }
}

}  // namespace zq
