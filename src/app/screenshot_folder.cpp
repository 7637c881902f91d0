/*
 * Finds the folder and the file name for a screenshot by trying candidates in order of preference.
 * ScreenshotFolder collects the environment in a PicturesEnv, has ResolvePicturesFolder choose,
 * then creates the chosen folder; ScreenshotPath looks inside that folder for a name not yet
 * taken. An empty string stands for "no folder" at each stage, so a caller must test the result
 * before building a path from it.
 */
#include "app/screenshot_folder.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/file_settings_store.h"

namespace apogee {
namespace {

// A variable that is set but empty counts as unset.
bool IsSet(const char* value) { return value && *value; }

// The XDG_PICTURES_DIR value of a user-dirs.dirs file ("$HOME/Pictures" expanded), or "".
std::string FromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    constexpr std::string_view key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        // The key has to come first after any blanks, so a line commented out with '#' does not
        // match.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) {
            if (home.empty()) return {};
            // "$HOME" is five characters long: with home "/home/u", "$HOME/Pictures" becomes
            // "/home/u/Pictures".
            value = home + value.substr(5);
        }
        // Only an absolute folder other than the home folder itself counts (the file's way of
        // saying "no pictures folder").
        if (value.empty() || value.front() != '/') return {};
        std::error_code ec;
        // This compares the folders on disk, not their spelling, so "/home/u/" also counts as
        // home. A folder that does not exist yet compares as different and is accepted.
        if (!home.empty() && std::filesystem::equivalent(value, home, ec)) return {};
        return value;
    }
    return {};
}

}  // namespace

std::string ResolvePicturesFolder(const PicturesEnv& env) {
    if (IsSet(env.xdgPicturesDir) && env.xdgPicturesDir[0] == '/') return env.xdgPicturesDir;
    const std::string home = IsSet(env.home) ? env.home : "";
    std::string config;
    if (IsSet(env.xdgConfigHome) && env.xdgConfigHome[0] == '/')
        config = env.xdgConfigHome;
    else if (!home.empty())
        config = home + "/.config";
    if (!config.empty())
        if (std::string fromFile = FromUserDirs(config + "/user-dirs.dirs", home); !fromFile.empty()) return fromFile;
    if (!home.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(home + "/Pictures", ec)) return home + "/Pictures";
    }
    return env.dataFolder;
}

std::string ScreenshotFolder() {
    PicturesEnv env;
    env.xdgPicturesDir = std::getenv("XDG_PICTURES_DIR");
    env.xdgConfigHome = std::getenv("XDG_CONFIG_HOME");
    env.home = std::getenv("HOME");
    env.dataFolder = FileSettingsStore::DefaultFolder();
    std::string folder = ResolvePicturesFolder(env);
    if (folder.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder itself is tested because create_directories also returns false when the folder
    // already existed.
    return std::filesystem::is_directory(folder, ec) ? folder : std::string();
}

std::string ScreenshotPath(const std::string& folder) {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", std::localtime(&now));
    const std::string base = folder + "/apogee-" + stamp;
    std::string path = base + ".png";
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(path, ec); ++n) path = base + "-" + std::to_string(n) + ".png";
    return path;
}

}  // namespace apogee
