/*
 * Flattens a run's outcome into fixed-size fields inside the forked child, lets InFork bring them
 * back over the shared page, and rebuilds a RunOutcome from them in the parent.
 */
#include "session/forked_run.h"

#include "session/state_hash.h"

namespace apogee::tools {

RunOutcome PlayForked(LevelRun& run, const std::function<const RunOutcome&(LevelRun&)>& play, uint64_t* hash) {
    // Holds its text in place: a std::string's heap buffer filled by the child would not exist in
    // the parent's memory.
    struct Shared {
        int end, stagesAtPad, frames, warnings, errors, forecastEnd, climbSkipped;
        uint64_t hash;
        float topHeight;
        char firstProblem[240];
    };
    Shared shared{};
    RunOutcome o;
    const bool done = InFork(shared, [&](Shared& out) {
        const RunOutcome& r = play(run);
        out.end = static_cast<int>(r.end);
        out.stagesAtPad = r.stagesAtPad;
        out.frames = r.frames;
        out.warnings = r.warnings;
        out.errors = r.errors;
        out.topHeight = r.topHeight;
        out.forecastEnd = static_cast<int>(r.forecastEnd);
        out.climbSkipped = r.climbSkipped;
        // Taken in the child, since the parent's engine never plays the run.
        out.hash = hash ? StateHash(run.engine()) : 0;
        // Keeps at most 239 bytes, leaving one for the terminator.
        CopyText(out.firstProblem, r.firstProblem);
    });
    // `*hash` stays unwritten on this path.
    if (!done) {
        o.end = RunEnd::Broken;
        o.errors = 1;
        o.firstProblem = "a forked run could not start or ended without a report (crashed?)";
        return o;
    }
    o.end = static_cast<RunEnd>(shared.end);
    o.stagesAtPad = shared.stagesAtPad;
    o.frames = shared.frames;
    o.warnings = shared.warnings;
    o.errors = shared.errors;
    o.topHeight = shared.topHeight;
    o.forecastEnd = static_cast<RunEnd>(shared.forecastEnd);
    o.climbSkipped = shared.climbSkipped != 0;
    o.firstProblem = shared.firstProblem;
    if (hash) *hash = shared.hash;
    return o;
}

}  // namespace apogee::tools
