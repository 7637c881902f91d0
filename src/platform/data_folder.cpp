/*
 * Finds the folder for the player's data and makes it. DefaultFolder collects the environment's
 * values, asking the user database when HOME is unset, and ResolveFolder picks the first usable
 * one in a fixed order without touching the disk. MakeDataFolders then works on whatever path its
 * caller passes.
 */
#include "platform/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/file_settings_store.h"

namespace apogee {
namespace {

bool IsSet(const char* value) { return value && *value; }

}  // namespace

bool MakeDataFolders(const std::string& path, std::string& error) {
    // Starts at 1 so a leading slash never gives an empty prefix: "/a/b" is tried as "/a", then
    // "/a/b". An empty path skips the loop and fails at the stat below.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string prefix = path.substr(0, at);
        struct stat existing {};
        if (stat(prefix.c_str(), &existing) == 0) continue;
        // EEXIST means another process made the folder after the stat above; the check after the
        // loop still catches a plain file.
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + prefix + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        error = "cannot reach " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = path + " is not a folder";
        return false;
    }
    return true;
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
        // Points into fromDatabase, which therefore has to live until ResolveFolder returns.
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
        // Keeps a home of "/" from giving "//.local/share/apogee".
        if (home == "/") home.clear();
        return home + "/.local/share/apogee";
    }
    return {};
}

}  // namespace apogee
