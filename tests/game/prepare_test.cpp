// Prepare in the real "Loading" scene: the analytics services start, the game start is reported,
// then the play scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "runtime/object_pool_manager.h"
#include "screens/game_components.h"

namespace apogee {
namespace {

// Stands a stub in for the play scene: the loader registered under that name loads nothing and
// only notes how many analytics reports exist when it is called. Loading the first scene must
// leave the recorder empty; the single step after it has to produce the reports and the scene
// change.
TEST(Prepare, LoadingStartsTheSdksReportsTheGameStartThenLoadsThePlayScene) {
    RegisterGameComponents();
    ObjectPoolManager::ResetInstanceForTests();
    test::Harness h;
    bool playSceneAsked = false;
    size_t reportsWhenAsked = 0;
    h->RegisterScene("PlayScene", [&](Engine& e) {
        playSceneAsked = true;
        reportsWhenAsked = static_cast<RecordingAnalytics&>(e.analytics()).reports.size();
        return true;
    });
    ASSERT_TRUE(h->LoadSceneNow("Loading"));
    EXPECT_TRUE(static_cast<RecordingAnalytics&>(h->analytics()).reports.empty());
    h.Step();
    EXPECT_TRUE(playSceneAsked);
    EXPECT_EQ(h->ActiveSceneName(), "PlayScene");

    std::vector<std::string> events;
    for (const AnalyticsReport& r : static_cast<RecordingAnalytics&>(h->analytics()).reports)
        events.push_back(r.sdk + " " + r.event);
    EXPECT_EQ(events, (std::vector<std::string>{"app app_init", "app app_activate", "progression progression_init",
                                                "level game_start"}));
    // Equal counts prove the order: had the game start been sent after the load was asked for, the
    // loader would have counted 3 against a final 4.
    EXPECT_EQ(reportsWhenAsked, events.size());
}

}  // namespace
}  // namespace apogee
