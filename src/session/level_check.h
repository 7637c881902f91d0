#pragma once
// LevelCheck: proves the shipped levels. For every level from 1 to layouts x environments
// it plans the best line with the planning bot, plays that line from the start, plays one
// straight-ahead run and a set of random-steering runs, and judges the level by the rules that
// level_rules.h states (and `check-levels --help` prints). Levels are checked side by side
// in forked worker processes; each worker's result comes back through a shared page.

#include <cstdint>
#include <string>
#include <vector>

#include "session/level_planner.h"

namespace apogee {
class GameScene;
}

namespace apogee::tools {

struct LevelReport {
    int level = 0;
    int layout = 0;        // 1-based layout number
    int environment = 0;   // 0-based environment index
    bool checked = false;  // false: the worker could not check it (error says why)
    std::string error;
    const char* bot = "";        // which bot found the best line: "greedy" (the greedy pilot) or "planner"
    int stagesToLand = 0;        // the fewest stages whose climb reaches the planet (from its height)
    int stackCap = 10;           // the rocket's largest stack
    int bestStages = 0;          // stages at the pad on the planned line (0: it breaks up)
    int searchedStages = 0;      // what the search saw for the same line
    bool replayDiffers = false;  // the line played again left another state hash
    RunEnd bestEnd = RunEnd::Running;
    float topHeight = 0;
    int touchFrame = 0;  // the first touch of the planned line, frames after the scene's start
    SteeringPlan plan;   // the planner's line (empty for the greedy pilot's)
    int retries = 0;     // planner searches run again after their runs stopped reporting
    int straightStages = 0;
    RunEnd straightEnd = RunEnd::Running;
    int randomRuns = 0;
    int randomFailed = 0;     // broke up on the course
    int randomLanded = 0;     // reached the planet
    int difficulty = 0;       // 0 .. 100, see level_rules.h
    bool climbClear = false;  // the planet is clear of the climb table's boundaries (ForecastClimb)
    int climbsSkipped = 0;    // straight and random runs that stopped at lift-off on the forecast
    int climbsCompared = 0;   // runs whose played climb was compared with the forecast
    int forecastMisses = 0;   // ... and ended otherwise than it said
    // The random runs' figures were taken from the layout's level in the first pass: every
    // environment holds only renderers and lights, so the environment cannot change play.
    bool randomShared = false;
    int problems = 0;  // warning and error lines the game wrote in this level's runs
    std::string firstProblem;
    double seconds = 0;  // wall time of this level's check
    float RandomFailShare() const { return randomRuns ? static_cast<float>(randomFailed) / randomRuns : 0; }
    int RandomFailPercent() const;
    // Of the straight and random runs that reached the pad, how many landed on the planet.
    int Survivors() const { return randomRuns - randomFailed + (straightEnd != RunEnd::Broken); }
    int SurvivorsLanded() const { return randomLanded + (straightEnd == RunEnd::Landed); }
};

struct CheckDef {
    std::string assetRoot;
    int firstLevel = 1;
    int lastLevel = 0;  // 0: layouts x environments (every pair once)
    int randomRuns = 32;
    int starts = 6;           // first touches the planner tries (kTouchFrames), at most
    int jobs = 0;             // worker processes at once; 0: one per core
    uint32_t seed = 1;        // of the random runs
    bool greedyFirst = true;  // try the greedy pilot's line before the planner's search
    // Straight and random runs stop at lift-off and take the climb's end from the climb table when
    // the planet is clear of its boundaries; with playClimbs every climb is played and compared.
    bool playClimbs = false;
    // A level of a later pass takes its random runs' figures from its layout's level in the first
    // pass (checked in the same run) when every environment holds only renderers and lights;
    // false plays them in every environment.
    bool shareRandomRuns = true;
    // The difficulty ramp, on the share of random runs that break up (percent), by a level's
    // place p in its pass through the layouts (levels 1-L, L+1-2L, ...):
    int firstBite = 10;  // p = 2 fails at least this
    int maxStep = 20;    // p = 2 .. 10: at most this above p - 1
    int maxDip = 5;      // p = 2 .. 10: at most this below p - 1
    int hardBy = 70;     // p = 10 fails at least this
    int bandLow = 60;    // p > 10: in the band [bandLow, bandHigh] ...
    int bandHigh = 90;
    int breatherLow = 30;  // ... or a breather in [breatherLow, bandLow)
    int maxBandRun = 5;    // at most this many band levels in a row without a breather
};

struct CheckResult {
    bool ok = false;
    int layouts = 0;
    int environments = 0;
    std::vector<LevelReport> levels;
    std::vector<std::string> failures;  // one line each: "level N: reason"
    std::string error;                  // the check could not run at all
    double seconds = 0;
};

// Checks one level in this process. `firstPass`: the report of the same layout's level in the
// first pass, when checked: its planner's line is tried (played twice) before a search of its
// own, and its random runs' figures are taken over where the environments cannot change play.
LevelReport CheckOneLevel(const CheckDef& def, int level, int layouts, int environments,
                          const LevelReport* firstPass = nullptr);
// True when every environment of the play scene's level scene holds only transforms, mesh
// renderers and lights: drawn things that take no part in play.
bool EnvironmentsOnlyDraw(const GameScene& scene);
// Checks every level of def's range and applies the rules.
CheckResult CheckLevels(const CheckDef& def);
}  // namespace apogee::tools
