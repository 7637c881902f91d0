/*
 * Keeps integer settings in memory and saves them as one JSON file, rewritten whole at each
 * change. The constructor finds the folder, takes the lock, clears old temp files and loads, in
 * that order. SetInt, DeleteKey and DeleteAll change the map, set m_dirty and call Write, which
 * clears the flag once the new file is in place; Flush retries while it is set. m_usable decides
 * whether Write may touch the disk, and m_failReported keeps a run of failures to one warning. Log
 * lines wait in m_held until a sink is set.
 */
#include "platform/file_settings_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/quoted_input.h"
#include "platform/data_folder.h"
#include "platform/data_folder_lock.h"

namespace apogee {
namespace {

// Far beyond any real settings file; a bigger one is treated as damaged rather than read.
constexpr off_t kMaxFileBytes = off_t{16} * 1024 * 1024;

std::string ErrnoText(int error) { return std::strerror(error); }

// write may take only part of the data, so this goes on from where it stopped. On false, errno
// holds the reason for the caller's message.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // A write of 0 bytes sets no errno, so one is supplied; it also ends a loop that would
            // make no progress.
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Uses lstat so a dangling link counts as present. Any error but ENOENT also counts as present, so
// SetAside does not pick a name it could not check.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace

FileSettingsStore::FileSettingsStore(FileSettingsDef def)
    : m_folder(def.folder.empty() ? DefaultFolder() : std::move(def.folder)),
      m_fileName(def.fileName.empty() ? std::string("settings.json") : std::move(def.fileName)),
      m_sink(std::move(def.log)) {
    while (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
    if (m_folder.empty()) {
        Emit(LogLevel::Warning,
             "Settings: no data folder is known (HOME is not set); settings are kept in memory only");
        // The user has just been told that nothing is saved, so Write does not warn again at the
        // first change.
        m_failReported = true;
        return;
    }
    m_path = m_folder + "/" + m_fileName;
    std::string error;
    if (!MakeDataFolders(m_folder, error)) {
        Emit(LogLevel::Warning, "Settings: " + error + "; settings are kept in memory only");
        m_failReported = true;
        return;
    }
    m_lock = std::make_unique<DataFolderLock>(m_path + ".lock");
    if (m_lock->GetState() == DataFolderLock::State::HeldByOther) {
        // Another copy of the game writes this file: this one starts from what it saved and
        // never writes, so neither copy overwrites the other's changes.
        Emit(LogLevel::Warning, "Settings: another copy of the game is using " + m_folder +
                                    "; this copy keeps its settings in memory only and saves nothing");
        m_failReported = true;
        m_shared = true;
        // Reads without setting a bad file aside, because the file belongs to the copy that holds
        // the lock.
        Load(false);
        return;
    }
    // Reached also when the lock is Unavailable: only a lock held by another process stops saving.
    // The temp files are cleared after the lock check, since before it they could belong to a
    // running copy in the middle of a save.
    m_usable = true;
    RemoveLeftoverTemps();
    Load(true);
}

FileSettingsStore::~FileSettingsStore() {
    // Lines that never found a sink go to stderr, so a start-up warning is not lost.
    for (const LogLine& line : m_held) std::fprintf(stderr, "%s\n", line.text.c_str());
}

void FileSettingsStore::SetInt(std::string_view key, int value) {
    if (!IsValidUtf8(key)) {
        // insert reports true only for a key not yet in the set, so a bad key set over and over is
        // logged once.
        if (m_refusedKeys.insert(std::string(key)).second)
            Emit(LogLevel::Warning,
                 "Settings: refused key " + QuoteInput(key) + ": it is not valid UTF-8 text and cannot be saved");
        return;
    }
    const auto it = m_values.find(key);
    // Setting the value already held costs no disk write, unless an earlier save failed: then it
    // serves as another try.
    if (it != m_values.end() && it->second == value && !m_dirty) return;
    MemorySettingsStore::SetInt(key, value);
    m_dirty = true;
    Write();
}

void FileSettingsStore::DeleteKey(std::string_view key) {
    const auto it = m_values.find(key);
    // An absent key changes nothing, but with unsaved changes pending the call still goes on to
    // retry the save.
    if (it == m_values.end() && !m_dirty) return;
    if (it != m_values.end()) m_values.erase(it);
    m_dirty = true;
    Write();
}

void FileSettingsStore::DeleteAll() {
    if (m_values.empty() && !m_dirty) return;
    m_values.clear();
    m_dirty = true;
    Write();
}

// True when nothing is left unsaved, which includes the case where nothing had changed.
bool FileSettingsStore::Flush() {
    if (m_dirty) Write();
    return !m_dirty;
}

void FileSettingsStore::SetLogSink(EngineLog::Sink sink) {
    m_sink = std::move(sink);
    // An empty sink leaves the held lines in place for a later one.
    if (!m_sink) return;
    std::vector<LogLine> held;
    // Emptied before the sink runs, so a sink that calls back into SetLogSink cannot have the same
    // lines delivered twice.
    held.swap(m_held);
    for (const LogLine& line : held) m_sink(line.level, line.text);
}

void FileSettingsStore::RouteLogTo(EngineLog& log) {
    // The sink keeps a reference to `log`, so the log must outlive this store or be replaced by
    // another sink first.
    SetLogSink([&log](LogLevel level, std::string_view text) { log.Write(level, text); });
}

void FileSettingsStore::Emit(LogLevel level, std::string text) {
    if (m_sink)
        m_sink(level, text);
    else
        m_held.push_back({level, std::move(text)});
}

void FileSettingsStore::RemoveLeftoverTemps() {
    // A crash between creating the temp file and renaming it leaves it behind; the real file is
    // still the last complete one, so the temp is of no use.
    DIR* dir = opendir(m_folder.c_str());
    if (!dir) return;
    const std::string prefix = m_fileName + ".tmp-";
    // Names are collected first and removed after closedir, as deleting entries during readdir can
    // disturb the listing.
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        // The prefix must match the temp name Write builds, for example "settings.json.tmp-4711";
        // a name that ends right at the prefix is left alone.
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) leftovers.emplace_back(name);
    }
    closedir(dir);
    for (const std::string& name : leftovers) unlink((m_folder + "/" + name).c_str());
}

// m_values is replaced only after the whole file has parsed, so a file that fails leaves the
// settings as they were. With `setAsideBadFile` false nothing on disk is changed.
void FileSettingsStore::Load(bool setAsideBadFile) {
    // Non-blocking, so a FIFO (or a device) in place of the file cannot hold start-up waiting
    // for a writer; anything but a regular file is set aside below.
    const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return;  // first run
        const std::string problem = "cannot be read (" + ErrnoText(errno) + ")";
        if (setAsideBadFile) SetAside(problem);
        return;
    }
    struct stat st {};
    std::string text;
    std::string problem;
    if (fstat(fd, &st) != 0) {
        problem = "cannot be read (" + ErrnoText(errno) + ")";
    } else if (!S_ISREG(st.st_mode)) {
        problem = "is not a regular file";
    } else if (st.st_size > kMaxFileBytes) {
        problem = "is too large (" + std::to_string(st.st_size) + " bytes)";
    } else {
        // Now known to be a regular file, so ordinary blocking reads are restored.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        char buffer[8192];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = "cannot be read (" + ErrnoText(errno) + ")";
                break;
            }
            if (n == 0) break;
            text.append(buffer, static_cast<size_t>(n));
            // The size was checked before reading, but the file can grow meanwhile; this keeps the
            // cap on what is really read.
            if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
                problem = "is too large";
                break;
            }
        }
    }
    close(fd);
    if (problem.empty()) {
        std::map<std::string, int, std::less<>> values;
        std::string reason;
        if (Parse(text, values, reason)) {
            m_values = std::move(values);
            return;
        }
        problem = "is corrupt (" + reason + ")";
    }
    if (setAsideBadFile)
        SetAside(problem);
    else
        Emit(LogLevel::Warning, "Settings: " + m_path + " " + problem + "; starting from defaults");
}

// Moves the unreadable file out of the way so the next save can create a fresh one without
// destroying it.
void FileSettingsStore::SetAside(const std::string& reason) {
    const std::string base = m_path + ".corrupt-" + UtcStamp();
    std::string aside = base;
    // Two files set aside within one second would share a stamp, so the names go on as base,
    // base-2, base-3 up to base-999.
    for (int n = 2; Exists(aside) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
    std::string line = "Settings: " + m_path + " " + reason + "; starting from defaults";
    std::string failure;
    // Checked again because the loop may have run out of numbers with the last name still taken,
    // and rename would replace that older copy.
    if (Exists(aside))
        failure = "too many kept copies";
    else if (rename(m_path.c_str(), aside.c_str()) != 0)
        failure = ErrnoText(errno);
    if (failure.empty()) {
        line += ", the file is kept as " + aside;
    } else {
        // Without a copy aside, saving would destroy the only copy of the file: keep to memory.
        line += "; it could not be kept aside (" + failure + "), so changes are kept in memory only";
        // From here on Write refuses, which leaves the damaged file untouched.
        m_usable = false;
        m_failReported = true;
    }
    Emit(LogLevel::Warning, std::move(line));
}

// Writes a temp file, flushes it, then renames it over the real one, so a reader or a crash meets
// either the old file or the new one, never half of one. On failure m_dirty stays set and the next
// change or Flush tries again.
bool FileSettingsStore::Write() {
    std::string problem;
    std::string text;
    std::string badKey;
    if (!m_usable) {
        problem = m_path.empty() ? "there is no data folder" : "the settings folder is not usable";
    } else if (!Serialize(m_values, text, &badKey)) {
        problem = "key " + QuoteInput(badKey) + " is not valid UTF-8";
    } else if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
        // A start would set such a file aside unread: what is saved must always load.
        problem = "the settings would take " + std::to_string(text.size()) + " bytes, more than the " +
                  std::to_string(kMaxFileBytes) + " a start reads";
    } else {
        // Placed in the same folder because rename works only within one file system. The process
        // id keeps two running processes from sharing a temp file.
        const std::string temp = m_path + ".tmp-" + std::to_string(getpid());
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            problem = "cannot create " + temp + " (" + ErrnoText(errno) + ")";
        } else {
            bool ok = WriteAll(fd, text);
            if (!ok) problem = "cannot write " + temp + " (" + ErrnoText(errno) + ")";
            // Must come before the rename: otherwise the new name could reach the disk ahead of
            // the data, and a power cut would leave an empty or partial settings file.
            if (ok && fsync(fd) != 0) {
                ok = false;
                problem = "cannot flush " + temp + " (" + ErrnoText(errno) + ")";
            }
            // close runs whatever happened before, so the descriptor is not leaked; its own error
            // is reported only if no earlier one was.
            if (close(fd) != 0 && ok) {
                ok = false;
                problem = "cannot close " + temp + " (" + ErrnoText(errno) + ")";
            }
            if (ok && rename(temp.c_str(), m_path.c_str()) != 0) {
                ok = false;
                problem = "cannot replace " + m_path + " (" + ErrnoText(errno) + ")";
            }
            if (!ok) unlink(temp.c_str());
            if (ok) {
                // The rename is durable only once the folder's entry is on disk too.
                const int dirFd = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (dirFd < 0) {
                    problem = "cannot open " + m_folder + " to flush it (" + ErrnoText(errno) + ")";
                } else {
                    // EINVAL is how some file systems say they cannot flush a folder, so it does
                    // not count as a failed save.
                    if (fsync(dirFd) != 0 && errno != EINVAL)
                        problem = "cannot flush " + m_folder + " (" + ErrnoText(errno) + ")";
                    close(dirFd);
                }
            }
        }
    }
    if (!problem.empty()) {
        // Only the first failure in a row is logged. A later success clears the flag and says that
        // saving works again, after which a new failure is reported afresh.
        if (!m_failReported)
            Emit(LogLevel::Warning,
                 "Settings: saving failed: " + problem + "; the previous file is kept and changes stay in memory");
        m_failReported = true;
        return false;
    }
    m_dirty = false;
    if (m_failReported) Emit(LogLevel::Info, "Settings: saving works again; " + m_path + " is up to date");
    m_failReported = false;
    return true;
}

}  // namespace apogee
