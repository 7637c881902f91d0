// SendLogMgr: made on first use, kept across scene loads, forwarding each report.
#include "game/send_log_mgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"

namespace apogee {
namespace {

// Flattens the recorded reports, in order, to one string each: event "level_start" with level "2"
// gives "level_start 2", while an empty level adds no trailing space. The static_cast is
// unchecked, so the harness's analytics must really be a RecordingAnalytics.
std::vector<std::string> LevelReports(test::Harness& h) {
    std::vector<std::string> out;
    for (const AnalyticsReport& r : static_cast<RecordingAnalytics&>(h->analytics()).reports)
        out.push_back(r.event + (r.level.empty() ? "" : " " + r.level));
    return out;
}

TEST(SendLogMgr, MadeOnFirstUseItSurvivesSceneLoadsAsTheOneInstance) {
    test::Harness h;
    h->RegisterScene("A", [](Engine& e) {
        e.CreateGameObject("SceneObject");
        return true;
    });
    // Has to come before the first Instance() call, which creates the manager.
    EXPECT_FALSE(SendLogMgr::IsInitialized());
    SendLogMgr* first = SendLogMgr::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().Name(), "SendLogMgr");
    for (int load = 0; load < 3; ++load) {
        h->LoadScene("A");
        h.Step();
        EXPECT_TRUE(SendLogMgr::IsInitialized());
        EXPECT_EQ(SendLogMgr::Instance(), first);
    }
    // The pointer check in the loop would not notice a second manager beside the first; counting
    // the instances does.
    std::vector<SendLogMgr*> all;
    h->FindObjectsOfType(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST(SendLogMgr, ForwardsEachReport) {
    test::Harness h;
    SendLogMgr& mgr = *SendLogMgr::Instance();
    mgr.LogGameStart();
    mgr.LogLevelStart(2);
    mgr.LogLevelComplete(2);
    mgr.LogLevelFail(3);
    mgr.LogLevelRetry(3);
    // Compares order as well as content; a retry is reported under the event name "level_restart".
    EXPECT_EQ(LevelReports(h), (std::vector<std::string>{"game_start", "level_start 2", "level_complete 2",
                                                         "level_fail 3", "level_restart 3"}));
}

}  // namespace
}  // namespace apogee
