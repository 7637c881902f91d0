#pragma once
// LevelCheck: proves the shipped levels. For every level from 1 to 2 x layouts x environments
// it plans the best line with the planning bot, plays that line from the start, plays one
// straight-ahead run and a set of random-steering runs, and judges the level by the rules that
// CheckRulesText() states (and `check-levels --help` prints). Levels are checked side by side
// in forked worker processes; each worker's result comes back through a shared page.

#include <cstdint>
#include <string>
#include <vector>

#include "session/level_planner.h"

namespace apogee::tools {

struct LevelReport {
    int level = 0;
    int layout = 0;        // 1-based layout number
    int environment = 0;   // 0-based environment index
    bool checked = false;  // false: the worker could not check it (error says why)
    std::string error;
    int bestStages = 0;      // stages at the pad on the planned line (0: it breaks up)
    int searchedStages = 0;  // what the search saw for the same line
    RunEnd bestEnd = RunEnd::Running;
    float topHeight = 0;
    int touchFrame = 0;  // the first touch of the planned line, frames after the scene's start
    int retries = 0;     // planner searches run again after their runs stopped reporting
    int straightStages = 0;
    RunEnd straightEnd = RunEnd::Running;
    int randomRuns = 0;
    int randomFailed = 0;  // broke up on the course
    int randomLanded = 0;  // reached the planet
    int difficulty = 0;    // 0 .. 100, see CheckRulesText
    int problems = 0;      // warning and error lines the game wrote in this level's runs
    std::string firstProblem;
    double seconds = 0;  // wall time of this level's check
    float RandomFailShare() const { return randomRuns ? static_cast<float>(randomFailed) / randomRuns : 0; }
};

struct CheckDef {
    std::string assetRoot;
    int firstLevel = 1;
    int lastLevel = 0;  // 0: 2 x layouts x environments
    int randomRuns = 32;
    int starts = 6;           // first touches the planner tries (kTouchFrames), at most
    int jobs = 0;             // worker processes at once; 0: one per core
    uint32_t seed = 1;        // of the random runs
    int difficultyDrop = 40;  // how far below the level before it (in its pass) a level may fall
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

// Checks one level in this process.
LevelReport CheckOneLevel(const CheckDef& def, int level, int layouts, int environments);
// Checks every level of def's range and applies the rules.
CheckResult CheckLevels(const CheckDef& def);
// The rules, as --help prints them.
std::string CheckRulesText(const CheckDef& def);
// The report as a Markdown table (docs/levels.md) and the failures below it.
std::string ReportTable(const CheckResult& result);

}  // namespace apogee::tools
