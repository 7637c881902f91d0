#pragma once
// Replay: a run record played back through a fresh headless engine, and the summary every
// program prints at the end of a recorded or replayed run: the outcome a player saw and the
// 64-bit state hash (state_hash.h). A replay of a record gives the same summary as the run that
// wrote it.

#include <cstdint>
#include <string>

#include "session/run_record.h"
#include "session/run_watch.h"

namespace apogee::tools {

struct RunSummary {
    int frames = 0;
    std::string scene;  // the scene active at the end
    int level = 0;      // the saved level at the end
    int attempts = 0;   // play scenes started
    int won = 0;
    int broken = 0;
    Attempt last;  // the last attempt
    uint64_t hash = 0;
    int warnings = 0;
    int errors = 0;
    // "outcome: ..." and "state hash: 0x..." lines.
    std::string Text() const;
};

// What the engine shows now, read through the watch that followed the run.
RunSummary Summarize(Engine& engine, const RunWatch& watch, int frames);

struct ReplayResult {
    bool ok = false;
    std::string error;  // the record could not be read or its scene did not load
    RunSummary summary;
};

// Plays `record` from its first frame to its last, in an engine of its own; no other game engine
// may be alive meanwhile (the game's singletons would answer from it). Log lines go to the console when echoLog.
ReplayResult Replay(const RunRecord& record, const std::string& assetRoot, bool echoLog);
ReplayResult ReplayFile(const std::string& path, const std::string& assetRoot, bool echoLog);

}  // namespace apogee::tools
