#include "platform/file_settings_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

namespace apogee {
namespace {

using json = nlohmann::json;

constexpr int kFormatVersion = 1;
// Far beyond any real settings file; a bigger one is treated as damaged rather than read.
constexpr off_t kMaxFileBytes = 16 * 1024 * 1024;

std::string ErrnoText(int error) { return std::strerror(error); }

bool IsSet(const char* value) { return value && *value; }

// Creates every missing folder of `path` with mode 0700; true when `path` is a folder afterwards.
bool MakeFolders(const std::string& path, std::string& error) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string prefix = path.substr(0, at);
        struct stat existing {};
        if (stat(prefix.c_str(), &existing) == 0) continue;
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + prefix + ": " + ErrnoText(errno);
            return false;
        }
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        error = "cannot reach " + path + ": " + ErrnoText(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = path + " is not a folder";
        return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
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

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// A key shown in a log line: printable ASCII as is, every other byte as \xNN.
std::string Printable(std::string_view key) {
    std::string out;
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        }
    }
    return out;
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
        m_failReported = true;
        return;
    }
    m_path = m_folder + "/" + m_fileName;
    std::string error;
    if (!MakeFolders(m_folder, error)) {
        Emit(LogLevel::Warning, "Settings: " + error + "; settings are kept in memory only");
        m_failReported = true;
        return;
    }
    m_usable = true;
    RemoveLeftoverTemps();
    Load();
}

FileSettingsStore::~FileSettingsStore() {
    for (const LogLine& line : m_held) std::fprintf(stderr, "%s\n", line.text.c_str());
}

std::string FileSettingsStore::DefaultFolder() {
    DataFolderEnv env;
    env.apogeeDataDir = std::getenv("APOGEE_DATA_DIR");
    env.xdgDataHome = std::getenv("XDG_DATA_HOME");
    env.home = std::getenv("HOME");
    std::string fromDatabase;
    if (!IsSet(env.home)) {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && IsSet(found->pw_dir))
            fromDatabase = found->pw_dir;
        env.home = fromDatabase.c_str();
    }
    return ResolveFolder(env);
}

std::string FileSettingsStore::ResolveFolder(const DataFolderEnv& env) {
    if (IsSet(env.apogeeDataDir)) return env.apogeeDataDir;
    // A relative XDG_DATA_HOME is invalid and is ignored.
    if (IsSet(env.xdgDataHome) && env.xdgDataHome[0] == '/') return std::string(env.xdgDataHome) + "/apogee";
    if (IsSet(env.home)) {
        std::string home = env.home;
        while (home.size() > 1 && home.back() == '/') home.pop_back();
        if (home == "/") home.clear();
        return home + "/.local/share/apogee";
    }
    return {};
}

void FileSettingsStore::SetInt(std::string_view key, int value) {
    if (!IsValidUtf8(key)) {
        if (m_refusedKeys.insert(std::string(key)).second)
            Emit(LogLevel::Warning,
                 "Settings: refused key \"" + Printable(key) + "\": it is not valid UTF-8 text and cannot be saved");
        return;
    }
    const auto it = m_values.find(key);
    if (it != m_values.end() && it->second == value && !m_dirty) return;
    MemorySettingsStore::SetInt(key, value);
    m_dirty = true;
    Write();
}

void FileSettingsStore::DeleteKey(std::string_view key) {
    const auto it = m_values.find(key);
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

bool FileSettingsStore::Flush() {
    if (m_dirty) Write();
    return !m_dirty;
}

void FileSettingsStore::SetLogSink(EngineLog::Sink sink) {
    m_sink = std::move(sink);
    if (!m_sink) return;
    std::vector<LogLine> held;
    held.swap(m_held);
    for (const LogLine& line : held) m_sink(line.level, line.text);
}

void FileSettingsStore::RouteLogTo(EngineLog& log) {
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
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) leftovers.emplace_back(name);
    }
    closedir(dir);
    for (const std::string& name : leftovers) unlink((m_folder + "/" + name).c_str());
}

void FileSettingsStore::Load() {
    // Non-blocking, so a FIFO (or a device) in place of the file cannot hold start-up waiting
    // for a writer; anything but a regular file is set aside below.
    const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return;  // first run
        SetAside("cannot be read (" + ErrnoText(errno) + ")");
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
    SetAside(problem);
}

void FileSettingsStore::SetAside(const std::string& reason) {
    const std::string base = m_path + ".corrupt-" + UtcStamp();
    std::string aside = base;
    for (int n = 2; Exists(aside) && n < 1000; ++n) aside = base + "-" + std::to_string(n);
    std::string line = "Settings: " + m_path + " " + reason + "; starting from defaults";
    std::string failure;
    if (Exists(aside))
        failure = "too many kept copies";
    else if (rename(m_path.c_str(), aside.c_str()) != 0)
        failure = ErrnoText(errno);
    if (failure.empty()) {
        line += ", the file is kept as " + aside;
    } else {
        // Without a copy aside, saving would destroy the only copy of the file: keep to memory.
        line += "; it could not be kept aside (" + failure + "), so changes are kept in memory only";
        m_usable = false;
        m_failReported = true;
    }
    Emit(LogLevel::Warning, std::move(line));
}

bool FileSettingsStore::Write() {
    std::string problem;
    std::string text;
    std::string badKey;
    if (!m_usable) {
        problem = m_path.empty() ? "there is no data folder" : "the settings folder is not usable";
    } else if (!Serialize(m_values, text, &badKey)) {
        problem = "key \"" + Printable(badKey) + "\" is not valid UTF-8";
    } else if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
        // A start would set such a file aside unread: what is saved must always load.
        problem = "the settings would take " + std::to_string(text.size()) + " bytes, more than the " +
                  std::to_string(kMaxFileBytes) + " a start reads";
    } else {
        const std::string temp = m_path + ".tmp-" + std::to_string(getpid());
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            problem = "cannot create " + temp + " (" + ErrnoText(errno) + ")";
        } else {
            bool ok = WriteAll(fd, text);
            if (!ok) problem = "cannot write " + temp + " (" + ErrnoText(errno) + ")";
            if (ok && fsync(fd) != 0) {
                ok = false;
                problem = "cannot flush " + temp + " (" + ErrnoText(errno) + ")";
            }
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
                    if (fsync(dirFd) != 0 && errno != EINVAL)
                        problem = "cannot flush " + m_folder + " (" + ErrnoText(errno) + ")";
                    close(dirFd);
                }
            }
        }
    }
    if (!problem.empty()) {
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

bool FileSettingsStore::Serialize(const std::map<std::string, int, std::less<>>& values, std::string& out,
                                  std::string* badKey) {
    json doc = json::object();
    doc["version"] = kFormatVersion;
    json& object = doc["values"] = json::object();
    for (const auto& [key, value] : values) {
        if (!IsValidUtf8(key)) {
            if (badKey) *badKey = key;
            return false;
        }
        object[key] = value;
    }
    // Compact, so the most values fit the read cap. Every key is valid UTF-8 here, so the
    // handler never has anything to replace.
    out = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    out += '\n';
    return true;
}

bool FileSettingsStore::Parse(std::string_view text, std::map<std::string, int, std::less<>>& out,
                              std::string& reason) {
    out.clear();
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        reason = "empty";
        return false;
    }
    const json doc = json::parse(text.data(), text.data() + text.size(), nullptr, false);
    if (doc.is_discarded()) {
        reason = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        reason = "not a JSON object";
        return false;
    }
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) {
        reason = "no format version";
        return false;
    }
    if (version->is_number_unsigned() ? version->get<std::uint64_t>() != static_cast<std::uint64_t>(kFormatVersion)
                                      : version->get<std::int64_t>() != kFormatVersion) {
        reason = "unknown format version " + version->dump();
        return false;
    }
    const auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) {
        reason = "no \"values\" object";
        return false;
    }
    for (const auto& [key, value] : values->items()) {
        bool inRange = false;
        std::int64_t number = 0;
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            inRange = u <= static_cast<std::uint64_t>(INT_MAX);
            number = static_cast<std::int64_t>(u);
        } else if (value.is_number_integer()) {
            number = value.get<std::int64_t>();
            inRange = number >= INT_MIN && number <= INT_MAX;
        } else {
            reason = "value of \"" + Printable(key) + "\" is not an integer";
            out.clear();
            return false;
        }
        if (!inRange) {
            reason = "value of \"" + Printable(key) + "\" is out of range";
            out.clear();
            return false;
        }
        out.emplace(key, static_cast<int>(number));
    }
    return true;
}

bool FileSettingsStore::IsValidUtf8(std::string_view text) {
    // Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (n - i < static_cast<size_t>(length)) return false;
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        if (b1 < lo || b1 > hi) return false;
        for (int k = 2; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if (b < 0x80 || b > 0xBF) return false;
        }
        i += static_cast<size_t>(length);
    }
    return true;
}

}  // namespace apogee
