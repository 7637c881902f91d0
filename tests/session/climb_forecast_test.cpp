// The climb table's forecast at lift-off against the climb played to its end: the straight and
// random runs of the check may stop at lift-off only because, on every shipped layout, the climb
// ends exactly as the table says for the stack the rocket lifts off with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness/temp_folder.h"
#include "session/level_check.h"
#include "session/level_rules.h"

namespace apogee::tools {
namespace {

std::string Failures(const CheckResult& r) {
    std::string all = r.error;
    for (const std::string& f : r.failures) all += f + "\n";
    return all;
}

TEST(ClimbForecast, APlanetNearWhatAStackTouchesIsNotClear) {
    // The nose of a k-stage climb touches 37.25 + 11.36 k + 1.152 k^2; a planet's bottom is 4 below
    // its centre. Level 1's planet (77.14) sits half-way between what two and three stages touch.
    const struct {
        float planetY;
        int stagesToLand;
        bool clear;
    } cases[] = {
        {77.14f, 3, true},   {85.7f, 4, false}, {84.0f, 3, false}, {91.0f, 4, true},
        {253.43f, 10, true}, {600.0f, 0, true}, {40.0f, 1, true},  {52.0f, 1, false},
    };
    for (const auto& c : cases) {
        const ClimbForecast f = ForecastClimb(c.planetY, 10);
        EXPECT_EQ(f.stagesToLand, c.stagesToLand) << c.planetY;
        EXPECT_EQ(f.clear, c.clear) << c.planetY;
    }
}

TEST(ClimbForecast, OnEveryShippedLayoutTheClimbEndsAsTheTableSaidAtLiftOff) {
    CheckDef def;
    def.assetRoot = APOGEE_TEST_ASSET_DIR;
    def.firstLevel = 1;
    def.lastLevel = 30;  // every layout once
    def.randomRuns = 4;
    def.starts = 1;  // level 10's search from one first touch is enough here
    def.jobs = 2;
    def.playClimbs = true;  // every run climbs to its end and is compared with its forecast
    const CheckResult r = CheckLevels(def);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.levels.size(), 30u);
    int compared = 0;
    for (const LevelReport& level : r.levels) {
        SCOPED_TRACE("level " + std::to_string(level.level));
        EXPECT_TRUE(level.checked) << level.error;
        EXPECT_TRUE(level.climbClear);
        EXPECT_EQ(level.climbsSkipped, 0);
        EXPECT_EQ(level.forecastMisses, 0);
        compared += level.climbsCompared;
    }
    // The kept lines' plays (two on each of the 29 levels the greedy pilot wins) and the survivors.
    EXPECT_GT(compared, 60);
}

TEST(ClimbForecast, RunsStopAtLiftOffOnlyWhereThePlanetIsClear) {
    // Level 1's planet moved to just above what three stages touch: frame timing could decide it.
    test::TempFolder folder("apogee-climb");
    std::filesystem::copy(APOGEE_TEST_ASSET_DIR, folder.Path(), std::filesystem::copy_options::recursive);
    const std::string level = folder / "Levels/Level1.json";
    std::ifstream in(level);
    std::ostringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    const std::string from = "\"position\": [0, 77.14, 105.5]";
    const size_t at = json.find(from);
    ASSERT_NE(at, std::string::npos);
    json.replace(at, from.size(), "\"position\": [0, 85.7, 105.5]");
    std::ofstream(level, std::ios::trunc) << json;

    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "planet at a boundary" : "shipped planet");
        CheckDef def;
        def.assetRoot = moved ? folder.Path() : std::string(APOGEE_TEST_ASSET_DIR);
        def.firstLevel = def.lastLevel = 1;
        def.randomRuns = 2;
        def.jobs = 1;
        def.starts = 1;
        const CheckResult r = CheckLevels(def);
        ASSERT_EQ(r.levels.size(), 1u) << Failures(r);
        const LevelReport& l = r.levels[0];
        EXPECT_TRUE(l.checked) << l.error;
        EXPECT_EQ(l.climbClear, !moved);
        // Level 1: the straight run and both random runs reach the pad.
        EXPECT_EQ(l.climbsSkipped, moved ? 0 : 3);
        EXPECT_EQ(l.climbsCompared, moved ? 0 : 2);
    }
}

}  // namespace
}  // namespace apogee::tools
