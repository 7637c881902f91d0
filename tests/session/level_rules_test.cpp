// The level rules on reports made by hand (each case one pass of levels with the share of random
// runs breaking up and the straight run's end), and once through the real game: a copy of the
// assets where level 4 is won by a straight run and no random run breaks up on level 6 fails
// the check with lines naming those levels and the rules.
#include "session/level_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/temp_folder.h"

namespace apogee::tools {
namespace {

// A checked level that lands with a margin, its straight run broken up, `fail` percent of 100
// random runs breaking up and none of the survivors landing.
LevelReport Level(int level, int fail) {
    LevelReport r;
    r.level = level;
    r.checked = true;
    r.stagesToLand = 6;
    r.bestStages = r.searchedStages = 8;
    r.bestEnd = RunEnd::Landed;
    r.straightEnd = RunEnd::Broken;
    r.randomRuns = 100;
    r.randomFailed = fail;
    return r;
}

// Levels 1.. with these shares; level 1 won by a straight run.
CheckResult Pass(const std::vector<int>& fails, int layouts = 30) {
    CheckResult result;
    result.layouts = layouts;
    result.environments = 1;
    for (size_t i = 0; i < fails.size(); ++i) result.levels.push_back(Level(static_cast<int>(i) + 1, fails[i]));
    result.levels[0].straightEnd = RunEnd::Landed;
    return result;
}

bool Has(const CheckResult& r, const std::string& start, const std::string& rule) {
    for (const std::string& f : r.failures)
        if (f.rfind(start, 0) == 0 && f.find(rule) != std::string::npos) return true;
    return false;
}

std::string Failures(const CheckResult& r) {
    std::string all;
    for (const std::string& f : r.failures) all += f + "\n";
    return all;
}

const std::vector<int> kGoodRamp = {0, 12, 30, 45, 55, 62, 68, 72, 76, 80, 70, 75, 40, 85, 80, 65, 50};

TEST(LevelRules, AGoodRampPasses) {
    CheckResult r = Pass(kGoodRamp);
    ApplyLevelRules(CheckDef{}, r);
    EXPECT_TRUE(r.failures.empty()) << Failures(r);
}

TEST(LevelRules, EachBrokenRuleNamesTheLevelAndTheRule) {
    struct Case {
        const char* what;
        int level;  // the level changed (1-based), 0: none
        int fail;   // its new share, -1: unchanged
        void (*change)(LevelReport&);
        const char* start;
        const char* rule;
    };
    const Case cases[] = {
        {"level 1 lost straight", 1, -1, [](LevelReport& l) { l.straightEnd = RunEnd::BurntOut; },
         "level 1:", "'forgiving start'"},
        {"level 4 won straight", 4, -1, [](LevelReport& l) { l.straightEnd = RunEnd::Landed; },
         "level 4:", "'no free ride'"},
        {"level 2 too kind", 2, 5, nullptr, "level 2:", "'first bite'"},
        {"a cliff at level 5", 5, 75, nullptr, "level 5:", "'steady rise'"},
        {"level 6 every random run survives", 6, 0, nullptr, "level 6:", "'steady rise'"},
        {"level 10 too kind", 10, 66, nullptr, "level 10:", "'hard by ten'"},
        {"past ten too hard", 14, 95, nullptr, "level 14:", "'band'"},
        {"past ten too easy", 13, 20, nullptr, "level 13:", "'band'"},
        {"no breather", 13, 70, nullptr, "level 16:", "'breather'"},
        {"no margin", 7, -1, [](LevelReport& l) { l.bestStages = l.searchedStages = 6; }, "level 7:", "'margin'"},
        {"out of reach", 8, -1, [](LevelReport& l) { l.bestEnd = RunEnd::BurntOut; },
         "level 8:", "the planet is out of reach"},
        {"not deterministic", 9, -1, [](LevelReport& l) { l.replayDiffers = true; }, "level 9:", "not deterministic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckResult r = Pass(kGoodRamp);
        LevelReport& l = r.levels[static_cast<size_t>(c.level - 1)];
        if (c.fail >= 0) l.randomFailed = c.fail;
        if (c.change) c.change(l);
        ApplyLevelRules(CheckDef{}, r);
        EXPECT_TRUE(Has(r, c.start, c.rule)) << Failures(r);
    }
}

TEST(LevelRules, LandingWithoutSkillOnMostLevelsFailsNamingThem) {
    CheckResult r = Pass(kGoodRamp);
    // From level 3 on, every second level lets most runs that get through land.
    for (size_t i = 2; i < r.levels.size(); i += 2) r.levels[i].randomLanded = 100 - r.levels[i].randomFailed;
    ApplyLevelRules(CheckDef{}, r);
    EXPECT_TRUE(Has(r, "levels 3, 5, 7", "'skill to land'")) << Failures(r);
}

TEST(LevelRules, EachPassThroughTheLayoutsStartsTheRampOver) {
    // Two passes of four layouts: level 5 is the first of the second pass.
    CheckResult r = Pass({0, 15, 30, 45, 0, 15, 30, 45}, 4);
    r.levels[4].straightEnd = RunEnd::Landed;
    ApplyLevelRules(CheckDef{}, r);
    EXPECT_TRUE(r.failures.empty()) << Failures(r);
}

TEST(LevelRules, StagesToReachFollowsTheClimbTable) {
    // Planet centres placed half-way between what k - 1 and k stages touch (docs/levels.md).
    const struct {
        float planetY;
        int stages;
    } cases[] = {{77.14f, 3}, {95.41f, 4}, {164.05f, 7}, {253.43f, 10}, {600.0f, 10}};
    for (const auto& c : cases) EXPECT_EQ(StagesToReach(c.planetY, 10), c.stages) << c.planetY;
    EXPECT_EQ(MarginStages(6, 10), 7);
    EXPECT_EQ(MarginStages(10, 10), 10);
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(LevelRules, ACopyWithARampBrokenAtLevelsFourAndSixFailsTheCheck) {
    test::TempFolder folder("apogee-ramp");
    std::filesystem::copy(APOGEE_TEST_ASSET_DIR, folder.Path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path levels = std::filesystem::path(folder.Path()) / "Levels";
    // Level 4 becomes level 1's layout, which a straight run lands.
    std::string first = ReadText(levels / "Level1.json");
    first.replace(first.find("\"name\": \"Level1\""), 16, "\"name\": \"Level4\"");
    std::ofstream(levels / "Level4.json", std::ios::trunc) << first;
    // Level 6 loses every obstacle: no random run breaks up.
    std::string sixth = ReadText(levels / "Level6.json");
    const size_t from = sixth.find("\"name\": \"Obstacles\"");
    ASSERT_NE(from, std::string::npos);
    const size_t open = sixth.find('[', from);
    size_t close = open;
    for (int depth = 0; close < sixth.size(); ++close) {
        depth += sixth[close] == '[' ? 1 : sixth[close] == ']' ? -1 : 0;
        if (depth == 0) break;
    }
    sixth.replace(open, close - open + 1, "[]");
    std::ofstream(levels / "Level6.json", std::ios::trunc) << sixth;

    CheckDef def;
    def.assetRoot = folder.Path();
    def.firstLevel = 4;
    def.lastLevel = 6;
    def.randomRuns = 8;
    def.starts = 1;
    def.jobs = 3;
    CheckResult r = CheckLevels(def);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(Has(r, "level 4:", "'no free ride'")) << Failures(r);
    EXPECT_TRUE(Has(r, "level 6:", "'steady rise'")) << Failures(r);
    EXPECT_EQ(r.levels[2].randomFailed, 0) << Failures(r);
}

}  // namespace
}  // namespace apogee::tools
