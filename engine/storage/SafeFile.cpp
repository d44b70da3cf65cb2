#include "engine/storage/SafeFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace zq::files {

namespace fs = std::filesystem;

namespace {

std::string Failed(const char* step) { return std::string(step) + ": " + std::strerror(errno); }

// Writes all of `data`, retrying short writes; false with errno set on an error.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The rename of a file into a folder lasts a power cut once the folder itself is synced. Best
// effort: the file is in place whatever this returns, and the browser's folders cannot be synced.
void SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

constexpr std::string_view kTempMark = ".tmp-";

}  // namespace

fs::path TempName(const fs::path& file, uint64_t n) {
    fs::path tmp = file;
    tmp += std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(n);
    return tmp;
}

bool IsTempName(std::string_view name) {
    const size_t at = name.rfind(kTempMark);
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view rest = name.substr(at + kTempMark.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
    return true;
}

bool WriteWhole(const fs::path& file, std::string_view text, std::string& why) {
    static std::atomic<uint64_t> counter{0};
    const fs::path tmp = TempName(file, ++counter);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = Failed("create");
        return false;
    }
    bool ok = WriteAll(fd, text.data(), text.size());
    if (!ok) why = Failed("write");
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        why = Failed("sync");
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = Failed("close");
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        why = Failed("rename");
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    SyncFolder(file.parent_path());
    return true;
}

fs::path FreeName(const fs::path& file, std::string_view tag) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string base = file.string() + "." + std::string(tag) + "-" + std::to_string(stamp);
    fs::path name = base;
    struct stat st {};
    for (int n = 2; ::lstat(name.c_str(), &st) == 0 && n < 100000; ++n) name = base + "-" + std::to_string(n);
    return name;
}

bool RenameNoReplace(const fs::path& from, const fs::path& to, std::string& why) {
    // A hard link fails when the name exists; then the old name goes. Where links are not to be
    // had, the name is checked first (the data folder's lock keeps other games out meanwhile).
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return true;
        why = Failed("unlink");
        ::unlink(to.c_str());
        return false;
    }
    if (errno == EEXIST) {
        why = Failed("link");
        return false;
    }
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        why = Failed("rename");
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        why = Failed("rename");
        return false;
    }
    return true;
}

fs::path MoveAside(const fs::path& file, std::string_view tag, std::string& why) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const fs::path to = FreeName(file, tag);
        if (RenameNoReplace(file, to, why)) {
            SyncFolder(file.parent_path());
            return to;
        }
        if (errno != EEXIST) break;  // a name taken meanwhile: try the next one
    }
    return {};
}

bool ReadWhole(const fs::path& file, std::string& out) {
    out.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

bool LineLog::Append(std::string_view line, std::string& why) {
    std::string text(line);
    text += '\n';
    int fd = ::open(m_File.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = Failed("open");
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = Failed("stat");
        ::close(fd);
        return false;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (!m_Checked && size > 0) {
        // The first append of this run: a log that ends inside a line (a write cut short by a full
        // disk or a killed process, before this run) loses that part line, so that every line
        // that follows is whole.
        m_Checked = true;
        char last = '\n';
        if (::pread(fd, &last, 1, static_cast<off_t>(size - 1)) == 1 && last != '\n') {
            const uint64_t window = std::min<uint64_t>(size, 1 << 20);
            std::string tail(window, '\0');
            if (::pread(fd, tail.data(), window, static_cast<off_t>(size - window)) == static_cast<ssize_t>(window)) {
                const size_t nl = tail.rfind('\n');
                const uint64_t keep = nl == std::string::npos ? size - window : size - window + nl + 1;
                if (::ftruncate(fd, static_cast<off_t>(keep)) == 0) {
                    m_DroppedTail = size - keep;
                    size = keep;
                }
            }
        }
    }
    m_Checked = true;
    if (size > 0 && size + text.size() > m_Cap) {
        ::close(fd);
        fs::path rotated = m_File;
        rotated += ".1";
        if (::rename(m_File.c_str(), rotated.c_str()) != 0) {
            why = Failed("rotate");
            return false;
        }
        fd = ::open(m_File.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            why = Failed("open");
            return false;
        }
        size = 0;
    }
    bool ok = WriteAll(fd, text.data(), text.size());
    if (!ok) {
        why = Failed("write");
        // A part of the line may have gone in: cut the log back to where it ended.
        (void)::ftruncate(fd, static_cast<off_t>(size));
    }
    if (::close(fd) != 0 && ok) {
        why = Failed("close");
        ok = false;
    }
    return ok;
}

}  // namespace zq::files
