// The whole path of a report: the headless game (real scenes and content) played through two
// attempts, its reports queued by the native backend and uploaded to the real collector on
// 127.0.0.1; with the collector stopped the reports wait in the queue, and once it is back each
// arrives exactly once, in order, after the game has quit and started again too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/character_control.h"
#include "platform/analytics/analytics_queue.h"
#include "reporting_game.h"
#include "running_collector.h"

namespace apogee {
namespace {

using test::ReportingGame;
using test::RunningCollector;
using test::WaitUntil;

// "seq sdk event [level]" per record.
std::vector<std::string> Described(const std::vector<AnalyticsRecord>& events) {
    std::vector<std::string> out;
    for (const AnalyticsRecord& e : events)
        out.push_back(std::to_string(e.seq) + " " + e.sdk + " " + e.event + (e.level.empty() ? "" : " " + e.level));
    return out;
}

std::vector<AnalyticsRecord> OfSession(const std::vector<AnalyticsRecord>& events, const std::string& session) {
    std::vector<AnalyticsRecord> out;
    for (const AnalyticsRecord& e : events)
        if (e.session == session) out.push_back(e);
    return out;
}

// The records waiting in the device's queue, read through a connection of the test's own.
std::vector<AnalyticsRecord> Queued(const std::string& databasePath) {
    std::string error;
    auto queue = AnalyticsQueue::Open(databasePath, {}, &error);
    EXPECT_TRUE(queue) << error;
    std::vector<AnalyticsRecord> out;
    if (!queue) return out;
    for (const std::string& text : queue->All()) {
        AnalyticsRecord r;
        EXPECT_TRUE(AnalyticsRecord::Parse(text, r, error)) << error;
        out.push_back(r);
    }
    return out;
}

TEST(CollectorEndToEnd, TwoAttemptsArriveInOrderAndWaitWhileTheCollectorIsDown) {
    RunningCollector collector;
    test::TempFolder device{"apogee-device"};
    auto game = std::make_unique<ReportingGame>(device.Path(), collector.Url());
    const std::string firstSession = game->Backend().Session();
    const std::string queuePath = game->Backend().DatabasePath();
    ASSERT_TRUE(game->h().engine().LoadSceneNow("Loading"));

    // Two attempts: levels 1 and 2 straight down the middle, both reaching their planet.
    game->PlayAttempt();
    game->PressResultButton();
    game->PlayAttempt();
    // The device's first start: first_open comes before the game's own reports.
    const std::vector<std::string> twoAttempts{"1 app first_open",         "2 app app_init",
                                               "3 app app_activate",       "4 progression progression_init",
                                               "5 level game_start",       "6 level level_start 1",
                                               "7 level level_complete 1", "8 level level_start 2",
                                               "9 level level_complete 2"};
    std::vector<AnalyticsRecord> events = collector.WaitForEvents(twoAttempts.size());
    EXPECT_EQ(Described(events), twoAttempts);
    for (const AnalyticsRecord& e : events) {
        EXPECT_EQ(e.session, firstSession);
        EXPECT_EQ(e.platform, "headless");
        EXPECT_EQ(e.build, "e2e");
        EXPECT_EQ(e.attempt, 0);
    }
    ASSERT_TRUE(WaitUntil([&] { return Queued(queuePath).empty(); })) << "a delivered batch stayed queued";

    // The collector goes away: the next report waits in the queue through failed rounds, then
    // arrives once the collector is back, once.
    collector.Stop();
    const int64_t roundsBefore = game->Backend().Rounds();
    game->PressResultButton();
    ASSERT_TRUE(WaitUntil([&] { return game->Backend().Rounds() >= roundsBefore + 2; }))
        << "the uploader did not try again";
    game->Backend().DeliverLog();  // the worker's lines reach the log on the game thread
    EXPECT_EQ(Described(Queued(queuePath)), std::vector<std::string>{"10 level level_start 3"});
    EXPECT_TRUE(game->h().HasLineContaining("the collector did not take a batch"));
    ASSERT_TRUE(collector.Restart());
    events = collector.WaitForEvents(twoAttempts.size() + 1);
    ASSERT_EQ(events.size(), twoAttempts.size() + 1);
    EXPECT_EQ(Described({events.back()}), std::vector<std::string>{"10 level level_start 3"});
    ASSERT_TRUE(WaitUntil([&] { return Queued(queuePath).empty(); }));

    // Down again for the third attempt, and the game quits before the collector returns: the
    // quit's one try fails, and the records wait on the device for the next launch.
    collector.Stop();
    game->PlayAttempt();
    game.reset();
    const std::vector<AnalyticsRecord> waiting = Queued(queuePath);
    ASSERT_EQ(waiting.size(), 1u) << "the third attempt's result";
    EXPECT_EQ(waiting[0].session, firstSession);
    EXPECT_EQ(waiting[0].seq, 11);
    EXPECT_EQ(waiting[0].level, "3");
    EXPECT_EQ(collector.Store().Events().size(), twoAttempts.size() + 1);

    // The collector is back and the game starts again (a fresh settings store: level 1 again): the
    // earlier launch's record goes first, then the new launch's own, each exactly once.
    ASSERT_TRUE(collector.Restart());
    game = std::make_unique<ReportingGame>(device.Path(), collector.Url());
    const std::string secondSession = game->Backend().Session();
    ASSERT_NE(secondSession, firstSession);
    ASSERT_TRUE(game->h().engine().LoadSceneNow("Loading"));
    ASSERT_TRUE(game->StepUntil([&] { return game->h().engine().FindObjectOfType<CharacterControl>() != nullptr; }, 3));
    game->h().StepSeconds(0.5f);
    const std::vector<std::string> relaunch{"1 app app_init", "2 app app_activate", "3 progression progression_init",
                                            "4 level game_start", "5 level level_start 1"};
    events = collector.WaitForEvents(twoAttempts.size() + 2 + relaunch.size());
    ASSERT_EQ(events.size(), twoAttempts.size() + 2 + relaunch.size());
    EXPECT_EQ(events[twoAttempts.size() + 1].session, firstSession);
    EXPECT_EQ(events[twoAttempts.size() + 1].seq, 11);
    const std::vector<AnalyticsRecord> first = OfSession(events, firstSession);
    ASSERT_EQ(first.size(), 11u);
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].seq, static_cast<int64_t>(i + 1));
    EXPECT_EQ(Described(OfSession(events, secondSession)), relaunch);
    ASSERT_TRUE(WaitUntil([&] { return Queued(queuePath).empty(); }));
    EXPECT_EQ(collector.Store().DroppedOnDevices(), 0);
    EXPECT_EQ(game->h().LinesAt(LogLevel::Warning), std::vector<std::string>{});
}

}  // namespace
}  // namespace apogee
