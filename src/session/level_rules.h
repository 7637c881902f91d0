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
