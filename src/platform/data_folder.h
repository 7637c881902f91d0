#pragma once
// The player's data folder on the desktop: where the settings file and the analytics queue
// live, and making it when it is missing. FileSettingsStore::DefaultFolder and ResolveFolder
// (file_settings_store.h) say where it is; this is the part other files of the store share.

#include <string>

namespace apogee {

// Creates every missing folder of `path` with mode 0700; true when `path` is a folder
// afterwards, else false with `error` saying which part failed.
bool MakeDataFolders(const std::string& path, std::string& error);

}  // namespace apogee
