#pragma once
// The native settings backend: every change is written through to a JSON file in the player's
// data folder with the crash-safe pattern (temp file in the same folder, fsync, rename over the
// real file, fsync the folder), so a crash or a kill at any instant leaves either the old or the
// new file, never a torn one.
//
// File (settings.json), compact JSON on one line:
//   {"values":{"GameLevel":3,"GameMoney":120},"version":1}
// Keys are any valid UTF-8 text (escaped by the JSON writer); values are 32-bit integers.
// A start reads at most 16 MiB; a write that would pass that is refused like any failed write
// (previous file kept, one warning), so what was saved always loads. Anything but a regular
// file in place of settings.json (a FIFO, a folder) is set aside like a corrupt file, and
// start-up never waits on it.
//
// A corrupt or unreadable file is renamed to settings.json.corrupt-<UTC timestamp>, the store
// starts empty and one warning names both files. A failed write keeps the previous file and the
// value in memory; it is reported by one warning until a later write succeeds again.
//
// One writer per folder: a store holds an advisory lock (settings.json.lock, flock) while it
// lives. A store opened while another process (a second copy of the game) holds it says so in
// one warning, reads the values the other saved and keeps its own changes in memory only, so
// neither copy wipes out the other's. The writer removes leftover temp files of earlier runs.
//
// The sources: file_settings_store.cpp (the file's life: load, set aside, write),
// file_settings_format.cpp (its JSON text), data_folder.cpp (where the folder is).

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/engine_log.h"
#include "engine/services/settings_store.h"

namespace apogee {

struct FileSettingsDef {
    std::string folder;  // empty: DefaultFolder()
    std::string fileName = "settings.json";
    // Where warnings (and the odd info line) go. When empty, lines are held until SetLogSink or
    // RouteLogTo; lines still held when the store is destroyed go to stderr.
    EngineLog::Sink log;
};

// Where the folder comes from, as the environment gives it (null or empty: not set).
struct DataFolderEnv {
    const char* apogeeDataDir = nullptr;  // APOGEE_DATA_DIR: the folder itself
    const char* xdgDataHome = nullptr;    // XDG_DATA_HOME: used only when absolute
    const char* home = nullptr;           // HOME
};

class DataFolderLock;

class FileSettingsStore : public MemorySettingsStore {
public:
    explicit FileSettingsStore(FileSettingsDef def = {});
    ~FileSettingsStore() override;
    FileSettingsStore(const FileSettingsStore&) = delete;
    FileSettingsStore& operator=(const FileSettingsStore&) = delete;

    // APOGEE_DATA_DIR, else $XDG_DATA_HOME/apogee, else ~/.local/share/apogee (the home folder
    // from HOME or the password database). Empty when none is known.
    static std::string DefaultFolder();
    static std::string ResolveFolder(const DataFolderEnv& env);

    // Invalid UTF-8 keys cannot be stored as JSON text: they are refused with a warning.
    void SetInt(std::string_view key, int value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    // Writes the values now if an earlier write failed; true when the file holds every value.
    bool Flush();
    bool Saved() const { return !m_dirty; }
    // True when another process held the folder's lock at the start: nothing is ever written.
    bool InMemoryBecauseShared() const { return m_shared; }

    const std::string& Folder() const { return m_folder; }
    const std::string& FilePath() const { return m_path; }

    // Delivers held lines, then sends later ones to `sink`.
    void SetLogSink(EngineLog::Sink sink);
    // Same, into an engine's log (which must outlive the store, as an engine's own log does).
    void RouteLogTo(EngineLog& log);

    // The JSON text for a set of values; false (with the offending key) when a key is not UTF-8.
    static bool Serialize(const std::map<std::string, int, std::less<>>& values, std::string& out,
                          std::string* badKey = nullptr);
    // Parses a settings file's text; false with a short reason when it is not a valid one.
    static bool Parse(std::string_view text, std::map<std::string, int, std::less<>>& out, std::string& reason);
    static bool IsValidUtf8(std::string_view text);

private:
    // A bad file is renamed aside when setAsideBadFile (this store is the folder's writer), else
    // only reported.
    void Load(bool setAsideBadFile);
    void RemoveLeftoverTemps();
    void SetAside(const std::string& reason);
    bool Write();
    void Emit(LogLevel level, std::string text);

    std::string m_folder;
    std::string m_fileName;
    std::string m_path;
    std::unique_ptr<DataFolderLock> m_lock;
    bool m_usable = false;        // this store writes the file: the folder exists and no other copy holds it
    bool m_shared = false;        // another process held the lock at the start
    bool m_dirty = false;         // memory holds changes the file does not
    bool m_failReported = false;  // the current run of failed writes has been warned about
    std::set<std::string, std::less<>> m_refusedKeys;

    EngineLog::Sink m_sink;
    std::vector<LogLine> m_held;
};

}  // namespace apogee
