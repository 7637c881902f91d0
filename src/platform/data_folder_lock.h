#pragma once
// An advisory lock (flock) on a lock file in the data folder, held for as long as the object
// lives: two copies of the game on one data folder would otherwise each rewrite the settings
// file from their own memory, the last writer wiping out the other's changes. The lock goes with
// the process: a crashed or killed copy leaves no stale lock behind.

#include <string>

namespace apogee {

class DataFolderLock {
public:
    enum class State {
        Held,         // this process is the folder's one writer
        HeldByOther,  // another process holds it
        Unavailable,  // the lock file cannot be opened or locked (a read-only folder, no flock)
    };

    // Tries once, without waiting.
    explicit DataFolderLock(const std::string& lockPath);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State GetState() const { return m_state; }
    const std::string& Path() const { return m_path; }
    // Why the lock is unavailable (the system's reason), for the log.
    const std::string& Error() const { return m_error; }

private:
    std::string m_path;
    int m_fd = -1;
    State m_state = State::Unavailable;
    std::string m_error;
};

}  // namespace apogee
