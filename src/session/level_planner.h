#pragma once
// LevelPlanner: the planning bot. It searches the steering of one level through time for the
// line that brings the most stages to the launch pad, playing the real game headless: the
// course is cut into segments of a fixed number of frames, and in each segment the finger
// steers the rocket to one of five lane positions (x = -2 .. 2). A beam of runs advances one
// segment at a time; each kept run branches into the five lanes, and of the branches only the
// best few at each lane (by stages carried, then fewer lane changes) go on — a dynamic
// programme over (segment, lane) that keeps a little more than one run per cell.
//
// The runs are real engines in forked processes: a branch is a fork of its parent at the end
// of the parent's segment, so no run is ever replayed from the start and the branches of a
// segment run side by side on the machine's cores. A shared page carries the branches' results
// up and the choice of the survivors down. The found plan is then played once more from the
// start in this process, and that replay's outcome is the answer (it must agree with the search:
// the game is deterministic).
//
// POSIX only (fork, shared memory, futex); the window and web games never plan.

#include <cstdint>
#include <string>
#include <vector>

#include "session/level_run.h"

namespace apogee::tools {

// Lane positions the planner and the random runs steer to.
constexpr int kLaneCount = 5;
float LaneX(int lane);

// A steering plan: one lane per segment of `segmentFrames` course frames; the last lane holds.
struct SteeringPlan {
    int touchFrame = 30;  // when the finger goes down (the moving obstacles' phase at the start)
    int segmentFrames = 30;
    std::vector<int8_t> lanes;
    float TargetAt(int courseFrame) const;
};

// Plays `plan` on `run` until the run ends (or maxFrames).
const RunOutcome& PlayPlan(LevelRun& run, const SteeringPlan& plan, int maxFrames = 60 * 60);

struct PlannerDef {
    LevelRunDef run;
    int segmentFrames = 30;
    int keepPerLane = 2;              // runs kept at each lane after each segment
    float generationTimeout = 60.0f;  // seconds to wait for a segment's branches before giving up
};

struct PlanResult {
    bool ok = false;  // false: the search itself failed (error says why)
    std::string error;
    bool retry = false;      // the failure was runs that stopped reporting: worth a second try
    SteeringPlan plan;       // the best line found (empty when every line breaks up)
    int searchedStages = 0;  // stages at the pad the search saw for it (0: none reached it)
    int segments = 0;        // segments searched
    int branches = 0;        // runs forked in all
};

PlanResult PlanLevel(const PlannerDef& def);

// First-touch frames PlanBestLine tries, in its order; the home screen arms the touch by frame 30.
constexpr int kTouchFrames[] = {30, 60, 90, 45, 75, 105};
constexpr int kFirstTouchFrame = 30;
constexpr int kLastTouchFrame = 105;

// The moving obstacles run from the scene's start, so the moment of the first touch decides
// where they are as the rocket passes: plans the level from each first touch of kTouchFrames
// in turn, plays each plan again from the start, and keeps the first line that lands on the
// planet (else the one with the most stages at the pad).
struct BestLine {
    bool ok = false;
    std::string error;
    SteeringPlan plan;
    int searchedStages = 0;
    RunOutcome outcome;  // of the plan played again
    int problems = 0;    // warning and error lines of those plays
    std::string firstProblem;
    int retries = 0;  // searches run again after their runs stopped reporting
};
// `starts`: how many of kTouchFrames to try at most.
BestLine PlanBestLine(const LevelRunDef& run, int starts = 6);

}  // namespace apogee::tools
