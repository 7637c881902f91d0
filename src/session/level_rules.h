#pragma once
// The rules the level check judges the checked levels by, their text (`check-levels --help`),
// the report table and the ramp chart. A rule that fails adds one line to the result's failures
// naming the level (or levels) and the rule.

#include <string>

#include "session/level_check.h"

namespace apogee::tools {

// The fewest stages whose climb touches a planet centred at height `planetY` (radius 4), from
// the climb in continuous time (docs/levels.md); `cap` when no stack up to `cap` does.
int StagesToReach(float planetY, int cap);
// The climb's result read from the same table: the stages that land on a planet at `planetY`
// (0 when no stack up to `cap` does), and whether the planet sits clear of every stack's reach
// by `clearance` units, so that the frame timing of the climb cannot decide it. A run may stop
// at lift-off and take its result from here only when `clear`.
struct ClimbForecast {
    int stagesToLand = 0;
    bool clear = false;
};
ClimbForecast ForecastClimb(float planetY, int cap, float clearance = 2.0f);
// What the best line must bring to the pad: one stage more than the planet needs, unless that
// is more than the rocket can carry.
int MarginStages(int stagesToLand, int cap);

// Applies every rule to `result.levels` (in level order), adding to `result.failures`.
void ApplyLevelRules(const CheckDef& def, CheckResult& result);
// The rules, as --help prints them.
std::string CheckRulesText(const CheckDef& def);
// The report as a Markdown table (docs/levels.md).
std::string ReportTable(const CheckResult& result);
// The ramp as a text chart: one bar per level, the share of random runs that break up.
std::string RampChart(const CheckResult& result);

}  // namespace apogee::tools
