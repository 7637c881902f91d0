#pragma once
// Soak: the bot plays level after level in one headless engine, the way a long session of a
// player would go: random steering (a random lane every half second), the result screen's
// button pressed after each finish (next after a success, retry after a failure), the play
// scene reloaded by the game each time. By default a failure moves the saved level on as the
// debug screen's jump would, so the walk covers every level. It watches for warning and error lines and samples the
// scene's object count (when each play scene has settled) and the process's memory, so a leak
// or a growing scene shows as a rising figure.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace apogee::tools {

struct SoakDef {
    std::string assetRoot;
    int levels = 10'000;  // attempts to play
    int startLevel = 1;
    uint32_t seed = 1;
    float frameStep = 1.0f / 30.0f;
    // After a break-up the saved level goes one up before the retry is pressed (the debug
    // screen's jump), so random steering walks through every level instead of retrying the
    // first it cannot pass.
    bool advanceOnFailure = true;
    // Past this level the saved level starts over at 1 (0: never), so the walk keeps to levels
    // whose numbers a long session reaches.
    int wrapAfter = 0;
    std::vector<int> checkpoints = {100, 1000, 10'000};  // attempts after which a sample is printed
};

struct SoakSample {
    int attempts = 0;
    int level = 0;          // the saved level at the sample
    size_t objects = 0;     // scene objects when the last play scene settled
    size_t minObjects = 0;  // the least and most seen at that point over all attempts so far
    size_t maxObjects = 0;
    long rssKiB = 0;      // resident memory now
    long peakRssKiB = 0;  // the process's peak so far
    long heapKiB = 0;     // heap in use (malloc's count), to tell growth from fragmentation
    double seconds = 0;
};

struct SoakResult {
    std::vector<SoakSample> samples;
    int attempts = 0;
    int won = 0;
    int broken = 0;
    int highestLevel = 0;
    long analyticsReports = 0;
    int warnings = 0;
    int errors = 0;
    std::vector<std::string> firstProblems;  // the first few warning and error lines
    std::string error;                       // the soak could not run
    long frames = 0;
    double seconds = 0;
    bool Clean() const { return error.empty() && warnings == 0 && errors == 0; }
};

// Plays def.levels attempts; `progress` (may be null) gets a line per checkpoint as it passes.
SoakResult Soak(const SoakDef& def, std::FILE* progress);

// Resident and peak resident memory of this process in KiB (0 where unknown).
long ResidentKiB();
long PeakResidentKiB();
// Bytes of heap in use, in KiB (malloc's own count).
long HeapInUseKiB();

}  // namespace apogee::tools
