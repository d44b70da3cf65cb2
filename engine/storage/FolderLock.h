#pragma once
// One game per data folder: an advisory lock on a file in the folder, taken at start and held for
// the whole run; the system lets go of it when the process ends, however it ends. A second game
// on the same folder finds it held and must not write there.

#include <filesystem>
#include <string>

namespace zq {

class FolderLock {
public:
    enum class State {
        None,           // not taken
        Held,           // ours: this game may write the folder
        HeldElsewhere,  // another game holds the folder
        Unwritable,     // the folder may not be written (read-only, no permission)
    };
    static constexpr const char* kFileName = "zavo.lock";

    FolderLock() = default;
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of `dir`; `why` says what stands in the way when it is not Held.
    State Take(const std::filesystem::path& dir, std::string& why);
    void Release();
    State Get() const { return m_State; }

private:
    int m_Fd = -1;
    State m_State = State::None;
};

}  // namespace zq
