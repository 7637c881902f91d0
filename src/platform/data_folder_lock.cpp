#include "platform/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace apogee {

DataFolderLock::DataFolderLock(const std::string& lockPath) : m_path(lockPath) {
    // O_NOFOLLOW: a link planted at the lock's name is not followed to some other file.
    m_fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (m_fd < 0) {
        m_error = std::strerror(errno);
        return;
    }
    int result;
    do {
        result = flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        m_state = State::Held;
        return;
    }
    const int why = errno;
    close(m_fd);
    m_fd = -1;
    if (why == EWOULDBLOCK) {
        m_state = State::HeldByOther;
    } else {
        m_error = std::strerror(why);
    }
}

DataFolderLock::~DataFolderLock() {
    // Closing the last descriptor of the open file releases the lock.
    if (m_fd >= 0) close(m_fd);
}

}  // namespace apogee
