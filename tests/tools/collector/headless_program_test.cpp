// The headless program as a player's machine runs it: `apogee_headless --analytics-url` sends the
// launch's reports to the collector (the last of them in its quit's try), and
// `--dump-analytics` then finds the queue in the data folder empty; with a refused URL the
// reports stay in the queue for the dump to list.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "program_run.h"
#include "running_collector.h"

#ifdef APOGEE_HEADLESS

namespace apogee {
namespace {

using test::ProgramRun;

// Runs the program with the data folder `data`, its output (both streams) captured.
ProgramRun Headless(const test::TempFolder& data, const std::string& arguments) {
    return test::RunProgram(data, "LC_ALL= LC_MESSAGES= LANG=pt_BR.UTF-8 APOGEE_DATA_DIR='" + data.Path() + "' '" +
                                      APOGEE_HEADLESS + "' " + arguments);
}

TEST(HeadlessProgram, ALaunchsReportsReachTheCollectorAndTheQueueIsLeftEmpty) {
    test::RunningCollector collector;
    test::TempFolder data{"apogee-headless"};
    const ProgramRun game = Headless(data, "--frames 180 --tap --analytics-url " + collector.Url());
    ASSERT_EQ(game.status, 0) << game.out;
    const std::vector<AnalyticsRecord> events = collector.Store().Events();
    std::vector<std::string> names;
    for (const AnalyticsRecord& e : events) names.push_back(e.event + (e.level.empty() ? "" : " " + e.level));
    EXPECT_EQ(names, (std::vector<std::string>{"first_open", "app_init", "app_activate", "progression_init",
                                               "game_start", "level_start 1"}));
    ASSERT_FALSE(events.empty());
    const std::string install = events[0].install;
    EXPECT_EQ(install.size(), 32u);
    for (const AnalyticsRecord& e : events) {
        EXPECT_EQ(e.platform, "headless");
        EXPECT_EQ(e.install, install);
        EXPECT_EQ(e.version, analytics::AppVersion());
        EXPECT_EQ(e.os, "linux");
        EXPECT_EQ(e.lang, "pt-BR") << "from LANG";
    }
    const ProgramRun dump = Headless(data, "--dump-analytics");
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.out.find("0 events queued in " + data.Path() + "/analytics.sqlite"), std::string::npos) << dump.out;

    // The next launch is the same installation: the same install id, no first_open.
    ASSERT_EQ(Headless(data, "--frames 30 --analytics-url " + collector.Url()).status, 0);
    const std::vector<AnalyticsRecord> again = collector.Store().Events();
    ASSERT_GT(again.size(), events.size());
    EXPECT_EQ(again[events.size()].event, "app_init");
    EXPECT_NE(again[events.size()].session, events[0].session);
    for (size_t i = events.size(); i < again.size(); ++i) EXPECT_EQ(again[i].install, install);
}

TEST(HeadlessProgram, ARefusedUrlKeepsTheReportsQueuedForTheDump) {
    test::TempFolder data{"apogee-headless"};
    const ProgramRun game = Headless(data, "--frames 120 --analytics-url ftp://127.0.0.1/");
    EXPECT_EQ(game.status, 0) << game.out;
    EXPECT_NE(game.out.find("the collector URL \"ftp://127.0.0.1/\" is refused"), std::string::npos) << game.out;
    const ProgramRun dump = Headless(data, "--dump-analytics");
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.out.find("\"event\":\"app_init\""), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("6 events queued"), std::string::npos) << dump.out;
}

}  // namespace
}  // namespace apogee

#endif
