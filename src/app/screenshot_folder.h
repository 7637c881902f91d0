#pragma once
// Where the window game saves its F12 screenshots: the user's pictures folder ($XDG_PICTURES_DIR,
// or the XDG_PICTURES_DIR line of ~/.config/user-dirs.dirs, else ~/Pictures when it exists),
// else the game's data folder. The folder is created when missing.

#include <string>

namespace apogee {

struct PicturesEnv {
    const char* xdgPicturesDir = nullptr;  // XDG_PICTURES_DIR
    const char* xdgConfigHome = nullptr;   // XDG_CONFIG_HOME (user-dirs.dirs lives there)
    const char* home = nullptr;            // HOME
    std::string dataFolder;                // the game's data folder, the last resort
};

// The folder for `env`, without touching the disk except to read user-dirs.dirs and to see
// whether ~/Pictures exists. Empty when nothing is known.
std::string ResolvePicturesFolder(const PicturesEnv& env);
// ResolvePicturesFolder for this process' environment, created when missing ("" on failure).
std::string ScreenshotFolder();
// "<folder>/apogee-YYYYMMDD-HHMMSS.png", with "-2", "-3"... when that name is taken.
std::string ScreenshotPath(const std::string& folder);

}  // namespace apogee
