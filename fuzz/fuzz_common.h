#pragma once
// Shared pieces of the fuzz targets: a failed oracle aborts with a line saying what broke (so
// libFuzzer saves the input), a game engine set up as the programs set it up, a log capture, and
// an asset folder that is the project's own except for the file a target writes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/scenes/scene_loader.h"

namespace apogee::fuzz {

// Prints "fuzz oracle failed: <what>" and aborts.
[[noreturn]] void Fail(std::string_view what);
#define APOGEE_FUZZ_CHECK(cond, what)            \
    do {                                         \
        if (!(cond)) ::apogee::fuzz::Fail(what); \
    } while (0)

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// The project's assets folder (set at configure time).
std::string AssetDir();

// A temporary asset root whose entries link to the project's assets, except the folder `own`,
// which is a real folder whose entries link to the project's, so the target can write its own
// file there (replacing the project's, when it has that name). Removed at exit.
class AssetOverlay {
public:
    explicit AssetOverlay(std::string_view own);
    ~AssetOverlay();
    const std::string& Root() const { return m_root; }
    // Writes `bytes` to <root>/<relPath> (relPath inside the own folder), replacing any link there.
    void Write(std::string_view relPath, std::string_view bytes) const;

private:
    std::string m_root;
};

// A fresh folder for the files a target writes (in /dev/shm when it exists, so millions of runs
// spare the disk), removed with everything in it at exit. Keep it in a function-local static
// that is constructed before anything that uses its path.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix);
    ~TempFolder();
    const std::string& Path() const { return m_path; }
    // Removes everything inside, keeping the folder.
    void Empty() const;

private:
    std::string m_path;
};

// Log lines of an engine since the last Clear.
class LogCapture {
public:
    explicit LogCapture(Engine& engine);
    ~LogCapture();
    void Clear() { m_lines.clear(); }
    const std::vector<LogLine>& Lines() const { return m_lines; }
    int Count(LogLevel level) const;
    std::string Dump() const;  // every line, for a failure message

private:
    Engine& m_engine;
    int m_token = 0;
    std::vector<LogLine> m_lines;
};

// An engine (MakeGameEngine) over the project's assets, or over an overlay whose folder `own`
// the target writes, with every prefab template built (WarmPrefabs) and its log captured.
struct ContentWorld {
    explicit ContentWorld(std::string_view own = {});
    // On a cleared scene, writes `bytes` as assets/<path>.json (inside the own folder) and builds
    // it as a prefab template. A refused file gets the checks of CheckRefusedPrefab (`cached`:
    // whether the cache held the path before) and gives null.
    GameObject* LoadInput(const std::string& path, std::string_view bytes, bool cached);
    std::unique_ptr<AssetOverlay> assets;  // null without an own folder
    std::unique_ptr<Engine> engine;
    std::unique_ptr<LogCapture> log;
};

// What a refused prefab file (assets/<path>.json) must leave: a refusal naming the file, the cache
// as it was (`cached`: whether it held the path), and, once the frame has freed the file's
// templates, the object count back at `before`.
void CheckRefusedPrefab(Engine& engine, const ContentError& error, const std::string& path, bool cached, size_t before);

// A headless game engine with every game component registered, the console log off, a
// 1080x1920 screen and an empty scene "FuzzEmpty" to unload into.
std::unique_ptr<Engine> MakeGameEngine(const std::string& assetRoot);
// Builds every prefab template of the assets folder into the resource cache, so a content file
// that names one adds nothing to the cache (the "nothing left behind" checks count objects).
void WarmPrefabs(Engine& engine);
// Unloads whatever is loaded (scene "FuzzEmpty") and frees it.
void ClearScene(Engine& engine);

// Reads the input a little at a time; past the end every read gives 0.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    uint8_t U8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t U16() {
        const uint16_t lo = U8();
        return static_cast<uint16_t>(lo | (U8() << 8));
    }
    std::string_view Rest() {
        const size_t at = m_pos < m_size ? m_pos : m_size;
        m_pos = m_size;
        return {reinterpret_cast<const char*>(m_data + at), m_size - at};
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

}  // namespace apogee::fuzz
