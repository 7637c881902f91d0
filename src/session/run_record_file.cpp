// Reading and writing run records. A record comes from a command line, so the reader takes
// nothing for granted: a directory, a FIFO or a device (/dev/zero) is refused before a byte is
// read, and so is a file past the size cap. The writer never replaces what is not a regular
// file: a symbolic link, a device node or a folder at the path stays as it is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/quoted_input.h"
#include "session/run_record.h"

namespace apogee::tools {
namespace {

constexpr size_t kPathBytes = 200;

std::string Shown(const std::string& path) { return ShortInput(path, kPathBytes); }

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

std::string MiB(long long bytes) { return std::to_string(bytes / (1024LL * 1024)) + " MiB"; }

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string RunRecord::WhyNotSaveAt(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        return std::string("the path cannot be checked (") + std::strerror(errno) + ")";
    }
    if (S_ISREG(st.st_mode)) return {};
    return std::string(KindOf(st.st_mode)) + " is there, and a run record replaces only a regular file";
}

bool RunRecord::Save(const std::string& path, std::string& error) const {
    const std::string text = ToText();
    if (static_cast<long long>(text.size()) > kMaxFileBytes) {
        // A replay would refuse it unread: what is saved must load.
        error = Shown(path) + ": the run record would take " + std::to_string(text.size()) + " bytes, more than the " +
                MiB(kMaxFileBytes) + " a replay reads; not written";
        return false;
    }
    if (const std::string why = WhyNotSaveAt(path); !why.empty()) {
        error = Shown(path) + ": " + why + "; not written";
        return false;
    }
    // Beside the target, so the rename stays on one file system; a fresh name, so nothing that
    // already exists (a link planted at a guessable name) is opened.
    std::string tmp = path + ".tmp-XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) {
        error = Shown(path) + ": cannot write the run record beside it (" + std::strerror(errno) + ")";
        return false;
    }
    fchmod(fd, 0644);
    bool ok = WriteAll(fd, text);
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(tmp.c_str());
        error = Shown(path) + ": writing the run record failed";
        return false;
    }
    // Checked again just before the rename: what appeared meanwhile is not replaced either.
    if (const std::string why = WhyNotSaveAt(path); !why.empty()) {
        unlink(tmp.c_str());
        error = Shown(path) + ": " + why + "; not written";
        return false;
    }
    // A finished record replaces the old one whole, so a crash never leaves half a file.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        const int why = errno;
        unlink(tmp.c_str());
        error = Shown(path) + ": cannot replace the run record (" + std::strerror(why) + ")";
        return false;
    }
    return true;
}

bool RunRecord::Load(const std::string& path, RunRecord& out, std::string& error) {
    // Non-blocking, so a FIFO cannot hold the reader waiting for a writer before it is refused.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = Shown(path) + ": cannot open the run record (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    std::string text;
    if (fstat(fd, &st) != 0) {
        error = Shown(path) + ": cannot read the run record (" + std::strerror(errno) + ")";
    } else if (!S_ISREG(st.st_mode)) {
        error = Shown(path) + ": not a regular file (" + KindOf(st.st_mode) + "); a run record is a text file";
    } else if (st.st_size > kMaxFileBytes) {
        error = Shown(path) + ": " + std::to_string(st.st_size) + " bytes, more than the " + MiB(kMaxFileBytes) +
                " a run record may take";
    } else {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = Shown(path) + ": cannot read the run record (" + std::strerror(errno) + ")";
                break;
            }
            if (n == 0) break;
            text.append(buffer, static_cast<size_t>(n));
            // The file may grow while it is read.
            if (static_cast<long long>(text.size()) > kMaxFileBytes) {
                error = Shown(path) + ": more than the " + MiB(kMaxFileBytes) + " a run record may take";
                break;
            }
        }
    }
    close(fd);
    if (!error.empty()) return false;
    return FromText(text, Shown(path), out, error);
}

}  // namespace apogee::tools
