// The designer's report: per level, starts, completions, fails, retries and the completion rate,
// from the level SDK's records only, levels in numeric order.
#include "collector/level_funnel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apogee {
namespace {

// Feeds LevelFunnel::Build a hand-made record list, checks the rows it returns, then checks the
// exact text Format makes of those rows. Rec sets only sdk, event and level; the other fields keep
// their defaults.
AnalyticsRecord Rec(std::string sdk, std::string event, std::string level) {
    AnalyticsRecord r;
    r.sdk = std::move(sdk);
    r.event = std::move(event);
    r.level = std::move(level);
    return r;
}

TEST(LevelFunnel, CountsEachLevelsAttemptsFromTheLevelRecordsInNumericOrder) {
    // Levels 10 and 2 arrive out of order, so the row order cannot come from arrival. The records
    // with an empty level must make no row, and level_other must add nothing to level 2's counts.
    std::vector<AnalyticsRecord> records{
        Rec("app", "app_init", ""),
        Rec("level", "game_start", ""),
        Rec("level", "level_start", "10"),
        Rec("level", "level_start", "2"),
        Rec("level", "level_complete", "2"),
        Rec("progression", "progression_start", "2"),  // another SDK's view of the same attempt
        Rec("level", "level_start", "bonus"),
        Rec("level", "level_fail", "7"),  // a fail without its start (the start fell to a device's cap)
        Rec("level", "level_other", "2"),
    };
    // Level 1 comes last here yet must be the first row.
    for (int i = 0; i < 3; ++i) records.push_back(Rec("level", "level_start", "1"));
    records.push_back(Rec("level", "level_complete", "1"));
    records.push_back(Rec("level", "level_fail", "1"));
    records.push_back(Rec("level", "level_restart", "1"));

    const std::vector<LevelFunnelRow> rows = LevelFunnel::Build(records);
    std::vector<std::string> levels;
    for (const LevelFunnelRow& r : rows) levels.push_back(r.level);
    // Compared as text, "10" would come before "2"; a level that is not a number follows the
    // numbered ones.
    EXPECT_EQ(levels, (std::vector<std::string>{"1", "2", "7", "10", "bonus"}));
    // Stops the test on a wrong size, since the lines below index rows.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].starts, 3);
    EXPECT_EQ(rows[0].completions, 1);
    EXPECT_EQ(rows[0].fails, 1);
    EXPECT_EQ(rows[0].retries, 1);
    EXPECT_EQ(rows[1].starts, 1);
    EXPECT_EQ(rows[1].completions, 1);

    // The rate is completions over starts: 1 of 3 gives 33.3%. Level 7 has no starts to divide by
    // and shows a dash, while level 10, started but never completed, shows 0.0%.
    EXPECT_EQ(LevelFunnel::Format(rows),
              "level     starts  completions    fails  retries  completion rate\n"
              "1              3            1        1        1            33.3%\n"
              "2              1            1        0        0           100.0%\n"
              "7              0            0        1        0                -\n"
              "10             1            0        0        0             0.0%\n"
              "bonus          1            0        0        0             0.0%\n");
    EXPECT_EQ(LevelFunnel::Format({}),
              "level     starts  completions    fails  retries  completion rate\n(no level records yet)\n");
}

}  // namespace
}  // namespace apogee
