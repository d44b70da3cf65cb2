/*
 * Holds an exclusive flock on a file in the folder. The open descriptor carries the lock, so
 * closing it in Release gives the folder up, and Take releases first so that one object never
 * keeps two folders.
 */
#include "engine/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zq {

FolderLock::State FolderLock::Take(const std::filesystem::path& dir, std::string& why) {
    Release();
#ifdef __EMSCRIPTEN__
    // One page, one game: the browser's storage for the page is the page's alone.
    (void)dir;
    (void)why;
    return m_State = State::Held;
#else
    const std::filesystem::path file = dir / kFileName;
    bool writable = true;
    m_Fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_Fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
        why = std::strerror(errno);
        writable = false;
        // flock needs no write access, so a game holding the folder is still noticed here, and
        // HeldElsewhere then wins over Unwritable.
        m_Fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);  // a lock file left from when it was writable
    }
    if (m_Fd >= 0) {
        int rc;
        while ((rc = ::flock(m_Fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (rc != 0 && errno == EWOULDBLOCK) {
            ::close(m_Fd);
            m_Fd = -1;
            why = "another game is using it";
            return m_State = State::HeldElsewhere;
        }
    } else if (writable) {
        why = std::strerror(errno);
        writable = false;
    }
    // Opening a lock file that already exists does not prove that new files can be made beside it.
    if (writable && ::access(dir.c_str(), W_OK) != 0) {
        why = std::strerror(errno);
        writable = false;
    }
    return m_State = writable ? State::Held : State::Unwritable;
#endif
}

void FolderLock::Release() {
    if (m_Fd >= 0) ::close(m_Fd);
    m_Fd = -1;
    m_State = State::None;
}

}  // namespace zq
