/*
 * Plays a run record through an engine built for it and condenses the outcome into a RunSummary.
 * ReplayFile parses the record and hands it to Replay, which resets shared state, builds the
 * engine, loads the recorded scene, then alternates one player step with one watch observation
 * until the recorded frames run out. Summarize then reads the level, scene and hash from the
 * engine, so it has to run while that engine is alive.
 */
#include "session/replay.h"

#include <cinttypes>
#include <cstdio>

#include "engine/core/quoted_input.h"
#include "engine/engine.h"
#include "game/game_config.h"
#include "runtime/object_pool_manager.h"
#include "screens/game_components.h"
#include "session/state_hash.h"

namespace apogee::tools {

std::string RunSummary::Text() const {
    char line[512];
    std::snprintf(line, sizeof(line),
                  "outcome: %d frames, scene %s, level %d, %d attempts (%d won, %d broke up); last: %s, %d stages "
                  "at the pad, top height %.2f; %d warning and %d error lines\nstate hash: 0x%016" PRIx64 "\n",
                  frames, scene.c_str(), level, attempts, won, broken, RunEndName(last.end), last.stagesAtPad,
                  static_cast<double>(last.topHeight), warnings, errors, hash);
    return line;
}

RunSummary Summarize(Engine& engine, const RunWatch& watch, int frames) {
    RunSummary s;
    s.frames = frames;
    s.scene = engine.ActiveSceneName();
    s.level = engine.settings().GetInt(GameConfig::GameLevel, 1);
    s.attempts = watch.Attempts();
    s.won = watch.Won();
    s.broken = watch.Broken();
    s.last = watch.Current();
    s.hash = StateHash(engine);
    return s;
}

ReplayResult Replay(const RunRecord& record, const std::string& assetRoot, bool echoLog) {
    ReplayResult result;
    RegisterGameComponents();
    // A replay starts from a fresh process state, as the recorded program did.
    ObjectPoolManager::ResetInstanceForTests();
    EngineDef def;
    def.assetRoot = assetRoot;
    def.consoleLog = echoLog;
    Engine engine(std::move(def));
    int warnings = 0;
    int errors = 0;
    engine.log().AddSink([&](LogLevel level, std::string_view) {
        if (level == LogLevel::Warning) ++warnings;
        if (level == LogLevel::Error) ++errors;
    });
    RunPlayer player(record);
    // This comes before the scene load, so the scene starts with the recorded settings and screen
    // size and a restarted random source.
    player.Begin(engine);
    if (!engine.LoadSceneNow(record.scene)) {
        result.error = "the recorded scene " + QuoteInput(record.scene) + " did not load";
        return result;
    }
    RunWatch watch;
    // One look before the first step lets a rocket already in the loaded scene count as an
    // attempt, even in a record of 0 frames.
    watch.Observe(engine);
    while (!player.Done()) {
        player.Step(engine);
        watch.Observe(engine);
    }
    result.summary = Summarize(engine, watch, player.Frame());
    // Summarize leaves the log counts at 0; they live in the sink above and are added here.
    result.summary.warnings = warnings;
    result.summary.errors = errors;
    result.ok = true;
    return result;
}

ReplayResult ReplayFile(const std::string& path, const std::string& assetRoot, bool echoLog) {
    RunRecord record;
    ReplayResult result;
    if (!RunRecord::Load(path, record, result.error)) return result;
    result = Replay(record, assetRoot, echoLog);
    // Load puts the path into its own errors, but Replay knows no path, so it is added here.
    if (!result.ok) result.error = ShortInput(path, 200) + ": " + result.error;
    return result;
}

}  // namespace apogee::tools
