/*
 * Shared support for the fuzz targets: temporary folders, a linked copy of the asset tree, log
 * capture, and a game engine that is kept from one input to the next. ContentWorld joins them: it
 * roots an engine in the overlay and loads the prefabs once, then for each input clears the scene,
 * writes the bytes as an asset and loads that as a prefab. A refused input must leave the object
 * count and cache as they were, since the same engine serves the next one. Broken expectations end
 * in Fail, which aborts the process.
 */
#include "fuzz_common.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/scenes/resources.h"
#include "screens/game_components.h"

#ifndef APOGEE_FUZZ_ASSET_DIR
#define APOGEE_FUZZ_ASSET_DIR "assets"
#endif

namespace apogee::fuzz {

namespace fs = std::filesystem;

// The length is passed explicitly because a string_view need not end in a NUL. Aborting, rather
// than returning an error, is what makes the fuzzer record the input as a crash.
void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz oracle failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

std::string AssetDir() { return APOGEE_FUZZ_ASSET_DIR; }

// Every top-level asset entry except `own` becomes one link. `own` is a real folder whose entries
// are linked one by one, so a single file in it can be replaced without touching the real assets.
AssetOverlay::AssetOverlay(std::string_view own) {
    std::string pattern = (fs::temp_directory_path() / "apogee-fuzz-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer and the
    // pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) Fail("cannot make a temporary asset folder");
    m_root = pattern;
    const fs::path assets = AssetDir();
    for (const fs::directory_entry& entry : fs::directory_iterator(assets)) {
        const fs::path name = entry.path().filename();
        if (name == own) continue;
        fs::create_directory_symlink(entry.path(), m_root / name);
    }
    const fs::path ownDir = fs::path(m_root) / own;
    fs::create_directories(ownDir);
    std::error_code ec;
    if (fs::is_directory(assets / own, ec))
        for (const fs::directory_entry& entry : fs::directory_iterator(assets / own))
            fs::create_symlink(entry.path(), ownDir / entry.path().filename());
}

AssetOverlay::~AssetOverlay() {
    std::error_code ec;
    fs::remove_all(m_root, ec);  // removes the links, never what they point at
}

void AssetOverlay::Write(std::string_view relPath, std::string_view bytes) const {
    const fs::path path = fs::path(m_root) / relPath;
    std::error_code ec;
    // The old entry may be a link to a real asset. Opening it for writing would follow the link
    // and overwrite that asset, so the link is removed first.
    fs::remove(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write " + path.string());
}

TempFolder::TempFolder(std::string_view prefix) {
    std::error_code ec;
    // On Linux /dev/shm is held in memory, which spares the disk when files are rewritten for
    // every input.
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) Fail("cannot make a temporary folder " + pattern);
    m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void TempFolder::Empty() const {
    for (const fs::directory_entry& entry : fs::directory_iterator(m_path)) fs::remove_all(entry.path());
}

LogCapture::LogCapture(Engine& engine) : m_engine(engine) {
    // The sink keeps a pointer to this object, so the destructor has to remove it, and the engine
    // must outlive the capture. The text is copied because it arrives as a view.
    m_token = engine.log().AddSink([this](LogLevel level, std::string_view text) {
        m_lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { m_engine.log().RemoveSink(m_token); }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const LogLine& line : m_lines) n += line.level == level ? 1 : 0;
    return n;
}

std::string LogCapture::Dump() const {
    std::string out;
    for (const LogLine& line : m_lines) {
        out += line.level == LogLevel::Error     ? "\n  error: "
               : line.level == LogLevel::Warning ? "\n  warning: "
                                                 : "\n  info: ";
        out += line.text;
    }
    return out;
}

std::unique_ptr<Engine> MakeGameEngine(const std::string& assetRoot) {
    RegisterGameComponents();
    EngineDef def;
    def.assetRoot = assetRoot;
    def.consoleLog = false;
    auto engine = std::make_unique<Engine>(std::move(def));
    engine->input().SetScreenSize(1080, 1920);
    engine->RegisterScene("FuzzEmpty", [](Engine&) { return true; });
    return engine;
}

void WarmPrefabs(Engine& engine) {
    const fs::path assets = AssetDir();
    // Walks the real assets, not the overlay, because a recursive iterator does not follow
    // directory links by default. A file such as ui/a.json is loaded as "ui/a".
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(assets)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::string rel = fs::relative(entry.path(), assets).replace_extension().string();
        if (rel.rfind("scenes/", 0) == 0) continue;
        engine.resources().Load(rel);
    }
}

ContentWorld::ContentWorld(std::string_view own) {
    // The overlay comes before the engine, which takes its root from it. With an empty `own` there
    // is no overlay, and LoadInput, which writes through it, must not be called.
    if (!own.empty()) assets = std::make_unique<AssetOverlay>(own);
    engine = MakeGameEngine(assets ? assets->Root() : AssetDir());
    log = std::make_unique<LogCapture>(*engine);
    WarmPrefabs(*engine);
}

GameObject* ContentWorld::LoadInput(const std::string& path, std::string_view bytes, bool cached) {
    // The previous input's objects have to go before the count is taken, or their later removal
    // would upset the comparison. `cached` says whether the path is expected in the cache after a
    // refusal.
    ClearScene(*engine);
    assets->Write(path + ".json", bytes);
    const size_t before = engine->ObjectCount();
    log->Clear();
    ContentError error;
    GameObject* prefab = SceneLoader::LoadPrefab(*engine, path, error);
    if (!prefab) CheckRefusedPrefab(*engine, error, path, cached, before);
    return prefab;
}

void CheckRefusedPrefab(Engine& engine, const ContentError& error, const std::string& path, bool cached,
                        size_t before) {
    APOGEE_FUZZ_CHECK(error.text.find(path + ".json") != std::string::npos,
                      "the refusal names the file: " + error.text);
    APOGEE_FUZZ_CHECK(engine.resources().IsCached(path) == cached, "a refused file leaves the cache as it was");
    // A frame runs before counting so that objects whose removal was put off are not mistaken for
    // leftovers.
    engine.Step(1.0f / 60);
    APOGEE_FUZZ_CHECK(engine.ObjectCount() == before, "a refused file left " +
                                                          std::to_string(engine.ObjectCount() - before) +
                                                          " objects behind (" + error.text + ")");
}

// Works only on an engine with the FuzzEmpty scene registered, as MakeGameEngine does.
void ClearScene(Engine& engine) {
    engine.LoadSceneNow("FuzzEmpty");
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
}

}  // namespace apogee::fuzz
