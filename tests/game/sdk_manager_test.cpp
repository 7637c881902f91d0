// SDKManager and its three SDK adapters: each call becomes one analytics report of its SDK, the
// social SDK starts once and then only reports activations, and a social SDK that cannot start
// leaves one info line and the game going on.
#include "game/sdk_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/app_events_sdk.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// Calls SDKManager's static functions and compares what the harness's recording analytics
// received, flattened to one line of text per report. The calls name no engine, so a harness has
// to exist before them, and the newest one receives the reports. The social SDK's state belongs to
// an engine, which is why tests that need it unstarted build a new harness. The cast is unchecked
// and relies on the harness using the recorder; the reference it yields is the live list, so
// clearing it empties the recorder.
std::vector<AnalyticsReport>& Reports(test::Harness& h) {
    return static_cast<RecordingAnalytics&>(h->analytics()).reports;
}

// An empty level leaves no gap: a report without one reads "level game_start #0", one with level 1
// reads "level level_start 1 #0".
std::string Describe(const AnalyticsReport& r) {
    return r.sdk + " " + r.event + (r.level.empty() ? "" : " " + r.level) + " #" + std::to_string(r.attempt);
}

std::vector<std::string> Described(test::Harness& h) {
    std::vector<std::string> out;
    for (const AnalyticsReport& r : Reports(h)) out.push_back(Describe(r));
    return out;
}

// Compared with the logged text as a whole, so a change of the message's wording has to be made
// here too.
constexpr const char* kSocialFailed = "SDKManager::OnSocialSdkInit->Failed to Initialize the Social SDK";

TEST(SDKManager, EachCallBecomesOneReportOfItsSdk) {
    struct Case {
        const char* name;
        std::function<void()> call;
        // The complete text from Describe, attempt number included.
        const char* report;
    };
    const Case cases[] = {
        {"progression init", [] { SDKManager::InitProgressAnalytics(); }, "progression progression_init #0"},
        {"progression start", [] { SDKManager::ProgressLogStart("7"); }, "progression progression_start 7 #0"},
        {"progression complete", [] { SDKManager::ProgressLogComplete("7"); }, "progression progression_complete 7 #0"},
        {"progression fail", [] { SDKManager::ProgressLogFail("12"); }, "progression progression_fail 12 #0"},
        {"game start", [] { SDKManager::LevelLogGameStart(); }, "level game_start #0"},
        {"level start", [] { SDKManager::LevelLogStart(1); }, "level level_start 1 #0"},
        {"level complete", [] { SDKManager::LevelLogComplete(4); }, "level level_complete 4 #0"},
        {"level fail", [] { SDKManager::LevelLogFail(3); }, "level level_fail 3 #0"},
        {"level restart", [] { SDKManager::LevelLogRetry(3); }, "level level_restart 3 #0"},
        {"level past the tenth layout", [] { SDKManager::LevelLogStart(123456); }, "level level_start 123456 #0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each row keeps earlier reports out, so the list must hold exactly one
        // entry.
        test::Harness h;
        c.call();
        EXPECT_EQ(Described(h), std::vector<std::string>{c.report});
    }
}

TEST(SDKManager, SocialSdkStartsOnceThenEveryInitReportsAnActivation) {
    test::Harness h;
    SDKManager::InitSocialSdk();
    EXPECT_EQ(Described(h), (std::vector<std::string>{"app app_init #0", "app app_activate #0"}));
    EXPECT_TRUE(AppEventsSdk::Of(h.engine()).IsInitialized());
    SDKManager::InitSocialSdk();
    EXPECT_EQ(Described(h).back(), "app app_activate #0");
    // Two reports from the first init plus one from the second; a repeated app_init would make it
    // 4.
    EXPECT_EQ(Reports(h).size(), 3u);
    EXPECT_FALSE(h.HasLine(kSocialFailed));

    // A new engine (the game started again) starts the SDK afresh.
    test::Harness again;
    SDKManager::InitSocialSdk();
    // The first harness is still alive with its SDK started, so an app_init here shows that the
    // started state is not shared between engines.
    EXPECT_EQ(Described(again).front(), "app app_init #0");
}

TEST(SDKManager, ASocialSdkThatCannotStartLeavesOneInfoLineAndNoAppReports) {
    test::Harness h;
    // Has to be set before the init call, which is where the start is attempted.
    AppEventsSdk::Of(h.engine()).SetInitFails(true);
    SDKManager::InitSocialSdk();
    EXPECT_EQ(h.CountLine(kSocialFailed), 1);
    // Stricter than the count above: no other info line may appear either.
    EXPECT_EQ(h.LinesAt(LogLevel::Info), std::vector<std::string>{kSocialFailed});
    EXPECT_TRUE(Reports(h).empty());
    SDKManager::LogAchievedLevelEvent("3");  // app events wait for a started SDK
    EXPECT_TRUE(Reports(h).empty());
    // The other SDKs do not depend on it.
    SDKManager::InitProgressAnalytics();
    SDKManager::LevelLogGameStart();
    EXPECT_EQ(Described(h), (std::vector<std::string>{"progression progression_init #0", "level game_start #0"}));

    // Once it can start, the next init starts it.
    AppEventsSdk::Of(h.engine()).SetInitFails(false);
    SDKManager::InitSocialSdk();
    // A failed attempt is not remembered as a start: activation is reported only now that the init
    // has succeeded.
    EXPECT_EQ(Described(h).back(), "app app_activate #0");
}

TEST(SDKManager, StandardAppEventsGoToTheSocialSdkOnceItHasStarted) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* report;
    };
    // Describe prints only the SDK, event, level and attempt, so arguments such as the price 0.99
    // or the design value 42.5 do not show in the expected texts.
    const Case cases[] = {
        {"registration", [] { SDKManager::LogCompletedRegistrationEvent("email"); }, "app completed_registration #0"},
        {"tutorial", [] { SDKManager::LogCompletedTutorialEvent("intro", true); }, "app completed_tutorial #0"},
        {"achieved level", [] { SDKManager::LogAchievedLevelEvent("9"); }, "app achieved_level 9 #0"},
        {"achievement", [] { SDKManager::LogUnlockedAchievementEvent("ten stages"); }, "app unlocked_achievement #0"},
        {"checkout", [] { SDKManager::LogInitiatedCheckoutEvent("skin", "cosmetic", 1, true, "EUR", 0.99); },
         "app initiated_checkout #0"},
        {"purchase", [] { SDKManager::LogPurchasedEvent(1, "cosmetic", "skin", "EUR", 0.99); }, "app purchased #0"},
        {"stage", [] { SDKManager::LogAchievedStageEvent("4"); }, "app achieved_stage 4 #0"},
        {"design", [] { SDKManager::LogDesignEvent("launch:height", 42.5); }, "app design #0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Harness h;
        SDKManager::InitSocialSdk();
        // Drops the app_init and app_activate that starting the SDK has just recorded, leaving
        // only the report of the call under test.
        Reports(h).clear();
        c.call();
        EXPECT_EQ(Described(h), std::vector<std::string>{c.report});
    }
}

}  // namespace
}  // namespace apogee
