/*
 * Judges a finished set of level reports against the limits in a CheckDef and turns the same data
 * into text for people. ApplyLevelRules walks the levels in order, hands each checked one to the
 * single-level rules and itself keeps what needs neighbours or the whole set: the level before,
 * the run of hard levels and the count of easy landers. The climb table is a formula per stack
 * size, from which the stages needed and the clearance are read. Failures are appended as
 * sentences; nothing here plays a level or changes a report.
 */
#include "session/level_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace apogee::tools {
namespace {

// A level's place in its pass through the layouts: 1 .. layouts.
int Place(const LevelReport& r, int layouts) { return (r.level - 1) % std::max(1, layouts) + 1; }
// Counts from zero, unlike the place: with 20 layouts, level 20 is place 20 of pass 0 and level 21
// is place 1 of pass 1. Levels start at 1, and the max keeps a result with no layouts from
// dividing by zero.
int Pass(const LevelReport& r, int layouts) { return (r.level - 1) / std::max(1, layouts); }

std::string At(const LevelReport& r) { return "level " + std::to_string(r.level) + ": "; }

// The rules that read one level alone.
void LevelAloneRules(const CheckDef& def, const LevelReport& r, int place, std::vector<std::string>& failures) {
    char line[512];
    // These outcomes form one chain, so a level gets at most one line about its best line, the
    // gravest first. A best line with no stages at the pad counts as broken up whatever end it
    // reports.
    if (r.bestEnd == RunEnd::Broken || r.bestStages == 0) {
        failures.push_back(At(r) + "cannot be won: every line the bots tried breaks up before the pad");
    } else if (r.bestEnd != RunEnd::Landed) {
        std::snprintf(line, sizeof(line),
                      "the planet is out of reach: the best line brings %d stages to the pad, climbs to %.1f and "
                      "%s below the planet",
                      r.bestStages, static_cast<double>(r.topHeight), RunEndName(r.bestEnd));
        failures.push_back(At(r) + line);
    } else if (r.bestStages < MarginStages(r.stagesToLand, r.stackCap)) {
        // Needing 4 stages with a cap of 10 asks for 5, so a landing with exactly 4 ends up here.
        // Needing 10 of 10 asks for 10, and a landing with the full stack passes.
        std::snprintf(line, sizeof(line),
                      "rule 'margin': the best line lands with %d stages, the planet needs %d and the rule asks %d",
                      r.bestStages, r.stagesToLand, MarginStages(r.stagesToLand, r.stackCap));
        failures.push_back(At(r) + line);
    }
    // The rules from here on stand apart from the chain above, so one level can add several lines.
    // The first place wants the straight run to land and later places want the opposite, so the
    // next two never both fire.
    const bool straightLanded = r.straightEnd == RunEnd::Landed;
    if (place == 1 && !straightLanded)
        failures.push_back(At(r) + "rule 'forgiving start': a straight run " + RunEndName(r.straightEnd) +
                           " (the first level of a pass must land on a straight run)");
    if (place >= 2 && straightLanded)
        failures.push_back(At(r) + "rule 'no free ride': a straight run lands (" + std::to_string(r.straightStages) +
                           " stages); from the second level of a pass it must not");
    // A whole percentage, so 12.5% has already become 13 when it meets a limit. With no random
    // runs it is 0, which falls under any positive minimum below.
    const int fail = r.RandomFailPercent();
    if (place == 2 && fail < def.firstBite)
        failures.push_back(At(r) + "rule 'first bite': " + std::to_string(fail) +
                           "% of random runs break up, the second level asks at least " +
                           std::to_string(def.firstBite) + "%");
    // Tied to the tenth place exactly, so a pass of fewer than ten layouts never meets this rule.
    if (place == 10 && fail < def.hardBy)
        failures.push_back(At(r) + "rule 'hard by ten': " + std::to_string(fail) +
                           "% of random runs break up, the tenth level asks at least " + std::to_string(def.hardBy) +
                           "%");
    // Past the tenth place the share has a ceiling and a floor, and a share equal to either
    // passes. The floor, breatherLow, is not the limit that tells a breather from a band level;
    // that is bandLow in ApplyLevelRules.
    if (place > 10 && fail > def.bandHigh)
        failures.push_back(At(r) + "rule 'band': " + std::to_string(fail) + "% of random runs break up, above " +
                           std::to_string(def.bandHigh) + "%");
    if (place > 10 && fail < def.breatherLow)
        failures.push_back(At(r) + "rule 'band': " + std::to_string(fail) +
                           "% of random runs break up, below even a breather's " + std::to_string(def.breatherLow) +
                           "%");
    // Equal stage counts are not enough: with replayDiffers set the level still fails, which
    // catches plays that part ways without changing the stack.
    if (r.searchedStages != r.bestStages || r.replayDiffers)
        failures.push_back(At(r) + "the best line brought " + std::to_string(r.searchedStages) +
                           " stages to the pad and " + std::to_string(r.bestStages) + " when played again" +
                           (r.replayDiffers ? " (another state hash)" : "") + ": the game is not deterministic");
    // One miss is enough, because results taken from the table at lift-off then cannot stand in
    // for played climbs on this level; climbsCompared only gives the number its scale.
    if (r.forecastMisses > 0)
        failures.push_back(At(r) + "the climb table's forecast at lift-off differed from the climb played in " +
                           std::to_string(r.forecastMisses) + " of " + std::to_string(r.climbsCompared) +
                           " runs: runs must not stop at lift-off on this level");
    if (r.problems > 0)
        failures.push_back(At(r) + "the game wrote " + std::to_string(r.problems) +
                           " warning or error lines, the first: " + r.firstProblem);
}

}  // namespace

int LevelReport::RandomFailPercent() const {
    // The 100.0 makes the division floating point, and lround takes halves away from zero: 1
    // failed run of 8 is 12.5 and gives 13.
    return randomRuns ? static_cast<int>(std::lround(100.0 * randomFailed / randomRuns)) : 0;
}

namespace {
// The highest point the nose of a k-stage climb touches: the rocket stands at 0.1; its origin's
// apex is 36 + 10.56 k + 1.152 k^2; the nose is 1.15 + 0.8 k above the origin.
double Touched(int k) { return 0.1 + 36.0 + 10.56 * k + 1.152 * k * k + 1.15 + 0.8 * k; }
}  // namespace

// The cap returned for a planet out of reach looks the same as a planet that needs exactly that
// many stages. A caller that must tell them apart reads stagesToLand from ForecastClimb, where out
// of reach is 0.
int StagesToReach(float planetY, int cap) {
    const ClimbForecast f = ForecastClimb(planetY, cap);
    return f.stagesToLand > 0 ? f.stagesToLand : cap;
}

// For a planet at 80 the underside is at 76. One to three stages touch about 49.8, 64.6 and 81.7,
// so three land, and the nearest height is 5.7 away, which is clear. For a planet at 70 the
// underside is at 66: three still land, but two stop only 1.4 short, so with a clearance of 2 the
// forecast is not clear.
ClimbForecast ForecastClimb(float planetY, int cap, float clearance) {
    const double bottom = static_cast<double>(planetY) - 4.0;
    ClimbForecast f;
    f.clear = true;
    for (int k = 1; k <= cap; ++k) {
        const double touched = Touched(k);
        // Looks at both sides of the underside: a stack that barely reaches is as doubtful as one
        // that barely misses. A gap equal to the clearance still counts as clear.
        if (std::fabs(touched - bottom) < static_cast<double>(clearance)) f.clear = false;
        // The touched height grows with k, so the first hit is the smallest stack that lands, and
        // the zero test keeps larger stacks from replacing it.
        if (touched >= bottom && f.stagesToLand == 0) f.stagesToLand = k;
    }
    return f;
}

int MarginStages(int stagesToLand, int cap) { return std::min(stagesToLand + 1, cap); }

void ApplyLevelRules(const CheckDef& def, CheckResult& result) {
    const int layouts = result.layouts;
    // Points into result.levels, which stays valid because the loop adds to result.failures only.
    const LevelReport* before = nullptr;  // the checked level just before, in the same pass
    int bandRun = 0;                      // band levels since the last breather (places past 10)
    std::string easyLanders;
    // Counted over all passes together and judged after the loop in whole numbers: 3 easy levels
    // of 9 pass, 4 of 9 fail, and with none counted 0 > 0 adds no line.
    int easyCount = 0, fromThree = 0;
    for (const LevelReport& r : result.levels) {
        // The last level of a pass is not compared with the first of the next, where the places
        // start over.
        if (before && Pass(*before, layouts) != Pass(r, layouts)) before = nullptr;
        if (!r.checked) {
            result.failures.push_back(At(r) + "not checked: " + r.error);
            // The next level must not be measured against a report without figures.
            before = nullptr;
            continue;
        }
        const int place = Place(r, layouts);
        LevelAloneRules(def, r, place, result.failures);
        const int fail = r.RandomFailPercent();
        // The place test matters when the checked levels have gaps: with levels 4 and 6 alone, 6
        // has no neighbour to rise from and the rule is passed over.
        if (before && place >= 2 && place <= 10 && Place(*before, layouts) == place - 1) {
            const int was = before->RandomFailPercent();
            // Limits are in percentage points and may be met exactly: with a maxStep of 15 and 20%
            // on the level before, 35% passes and 36% fails.
            if (fail > was + def.maxStep)
                result.failures.push_back(At(r) + "rule 'steady rise': " + std::to_string(fail) +
                                          "% of random runs break up, more than " + std::to_string(def.maxStep) +
                                          " points above level " + std::to_string(before->level) + " (" +
                                          std::to_string(was) + "%)");
            if (fail < was - def.maxDip)
                result.failures.push_back(At(r) + "rule 'steady rise': " + std::to_string(fail) +
                                          "% of random runs break up, more than " + std::to_string(def.maxDip) +
                                          " points below level " + std::to_string(before->level) + " (" +
                                          std::to_string(was) + "%)");
        }
        // Early places belong to no band, so a hard stretch at the end of one pass does not carry
        // into the next.
        if (place <= 10) bandRun = 0;
        if (place > 10) {
            // A share under bandLow is the breather and ends the stretch. Any other level is
            // counted before the test, so with a maxBandRun of 3 the fourth in a row is the one
            // reported.
            if (fail < def.bandLow) {
                bandRun = 0;
            } else if (++bandRun > def.maxBandRun) {
                result.failures.push_back(At(r) + "rule 'breather': " + std::to_string(bandRun) +
                                          " levels in a row at " + std::to_string(def.bandLow) +
                                          "% or more of random runs breaking up, the rule allows " +
                                          std::to_string(def.maxBandRun) + " before an easier one");
                // Counting starts again after a report, so a long stretch gives one line per
                // maxBandRun + 1 levels: with 3, at the fourth and the eighth, not at each level
                // after the fourth.
                bandRun = 0;
            }
        }
        // A level where no straight or random run reached the pad says nothing about landing and
        // stays out of both counts.
        if (place >= 3 && r.Survivors() > 0) {
            ++fromThree;
            // Doubling avoids a fraction and asks for a true majority: 3 landed of 6 is not easy,
            // 4 of 6 is.
            if (2 * r.SurvivorsLanded() > r.Survivors()) {
                ++easyCount;
                easyLanders += (easyLanders.empty() ? "" : ", ") + std::to_string(r.level);
            }
        }
        before = &r;
    }
    // Landing should need skill: on most levels the runs that get through without a plan burn out.
    if (3 * easyCount > fromThree)
        result.failures.push_back("levels " + easyLanders + ": rule 'skill to land': most of the straight and " +
                                  "random runs that reach the pad land; at most a third of the levels from the third " +
                                  "of a pass on may be like that (here " + std::to_string(easyCount) + " of " +
                                  std::to_string(fromThree) + ")");
}

// The limits held in the CheckDef are inserted, so the help follows them. The rest is typed text:
// the places 1, 2, 3 and 10, the third in 'skill to land' and the 2 units (ForecastClimb's default
// clearance) must be edited here when the code changes.
std::string CheckRulesText(const CheckDef& def) {
    auto n = [](int v) { return std::to_string(v); };
    return "Checks levels 1 to layouts x environments (every layout in every environment once).\n"
           "For each level the greedy pilot plays first (it reads the course ahead each frame); when its line\n"
           "does not land with the margin below, the planner's line for the same layout in the first pass is\n"
           "tried, then the greedy pilot from the planner's other first touches (60, 90, 45, 75, 105), else\n"
           "the planning bot searches the steering (five lanes, a choice every half second of the\n"
           "course, the best two runs kept at each lane, first touches at frames 30, 60, 90, 45, 75 and 105)\n"
           "for the most stages at the pad. The line kept is played twice from the start and both plays must\n"
           "leave the same state hash. One straight-ahead run and " +
           n(def.randomRuns) +
           " random-steering runs (a random first touch, a random lane\n"
           "every half second, drawn from a source seeded by the layout's name) follow. Where the planet\n"
           "is more than 2 units from what any stack's climb touches, those runs stop at lift-off and take\n"
           "the climb's end from the climb table (docs/levels.md); the kept line's plays climb to the end and\n"
           "are compared with the table (--play-climbs compares every run). A level of a later pass takes\n"
           "its random runs' figures from its layout's level in the first pass when every environment holds\n"
           "only transforms, mesh renderers and lights (--play-every-pass plays them again).\n"
           "difficulty = 100 x (0.6 x share of random runs that break up + 0.4 x share that do not land).\n"
           "A level's place p is its place in its pass through the L layouts (levels 1-L, L+1-2L, ...).\n"
           "The check fails (exit status 1), with one line per fault naming the level and the rule, when:\n"
           "  - a level cannot be won: the best line breaks up, or burns out below the planet;\n"
           "  - 'margin': the best line lands with fewer than one stage more than the planet needs (or than\n"
           "    the rocket's largest stack, when the planet needs that);\n"
           "  - 'forgiving start': at p = 1 a straight run does not land;\n"
           "  - 'no free ride': from p = 2 a straight run lands;\n"
           "  - 'first bite': at p = 2 fewer than " +
           n(def.firstBite) +
           "% of random runs break up;\n"
           "  - 'steady rise': from p = 2 to 10 the share of random runs breaking up is more than " +
           n(def.maxStep) + " points\n    above, or more than " + n(def.maxDip) +
           " below, the level before;\n"
           "  - 'hard by ten': at p = 10 fewer than " +
           n(def.hardBy) +
           "% break up;\n"
           "  - 'band': past p = 10 more than " +
           n(def.bandHigh) + "% or fewer than " + n(def.breatherLow) +
           "% break up;\n"
           "  - 'breather': past p = 10 more than " +
           n(def.maxBandRun) + " levels in a row with " + n(def.bandLow) +
           "% or more breaking up;\n"
           "  - 'skill to land': from p = 3 on, more than a third of the levels let most of the straight and\n"
           "    random runs that reach the pad land on the planet;\n"
           "  - the best line ends otherwise when played again (not deterministic);\n"
           "  - a climb played to its end ends otherwise than the climb table said at its lift-off;\n"
           "  - the game writes a warning or error line in any of these runs.\n";
}

std::string ReportTable(const CheckResult& result) {
    std::string out =
        "| level | layout | environment | bot | stages to land | best stages at the pad | planet | top height | "
        "straight run | random runs failing | survivors landing | difficulty |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    char line[600];
    for (const LevelReport& r : result.levels) {
        if (!r.checked) {
            // Four filled cells and eight empty ones keep the header's twelve columns.
            std::snprintf(line, sizeof(line), "| %d | %d | %d | not checked: %s | | | | | | | | |\n", r.level, r.layout,
                          r.environment, r.error.c_str());
        } else {
            // The bot and the end's name go to %s as they are, so both must be C strings. A best
            // line that broke up and one that burnt out both show as missed.
            std::snprintf(line, sizeof(line),
                          "| %d | %d | %d | %s | %d | %d | %s | %.1f | %s (%d) | %d%% | %d of %d | %d |\n", r.level,
                          r.layout, r.environment, r.bot, r.stagesToLand, r.bestStages,
                          r.bestEnd == RunEnd::Landed ? "landed" : "missed", static_cast<double>(r.topHeight),
                          RunEndName(r.straightEnd), r.straightStages, r.RandomFailPercent(), r.SurvivorsLanded(),
                          r.Survivors(), r.difficulty);
        }
        out += line;
    }
    return out;
}

std::string RampChart(const CheckResult& result) {
    // 25 columns of 4 points each.
    std::string out =
        "random runs breaking up, by level (%)\n" + std::string(18, ' ') + "0    20   40   60   80   100\n";
    char line[160];
    for (const LevelReport& r : result.levels) {
        if (!r.checked) continue;
        const int fail = r.RandomFailPercent();
        // Adding 2 rounds to the nearest column: 37% gives 39 / 4 = 9 marks, 38% gives 10 and 100%
        // gives 25, the full width. The padding below relies on the share not passing 100.
        const int bars = (fail + 2) / 4;
        // The text up to and including the first bar is 18 characters for levels of up to four
        // digits, the same as the axis line's indent, so the axis zero stands over the first
        // column.
        std::snprintf(line, sizeof(line), "level %4d %4d%% |%s%s|\n", r.level, fail, std::string(bars, '#').c_str(),
                      std::string(25 - bars, ' ').c_str());
        out += line;
    }
    return out;
}

}  // namespace apogee::tools
