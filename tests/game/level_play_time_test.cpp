// A level's play time rides with its finish: game time from the player's first touch to the
// complete or fail; a level finished without a touch, and every start or restart, carry 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_game.h"
#include "game/game_config.h"
#include "runtime/game_even_key.h"

namespace apogee {
namespace {

using test::FlowGame;

TEST(LevelPlayTime, TheFinishCarriesTheTimeFromTheFirstTouchAndNothingElseDoes) {
    struct Case {
        const char* what;
        bool touch;
        float beforeTouch, played;  // seconds at the home screen, then from the touch to the finish
        bool success;
        int64_t minMs, maxMs;  // within the few frames the tap and the finish event take
    };
    const Case cases[] = {
        {"3 s of play after 2 s at the home screen, landed", true, 2.0f, 3.0f, true, 2980, 3070},
        {"12.5 s of play, broke up", true, 0.5f, 12.5f, false, 12480, 12570},
        {"finished without a touch", false, 1.0f, 1.0f, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowGame game({{GameConfig::GameLevel, 2}});
        game.LaunchPlayScene();
        game.h().StepSeconds(c.beforeTouch);
        if (c.touch) game.h().Tap(FlowGame::kOpenScreen);
        game.h().StepSeconds(c.played);
        game.Send(GameEvenKey::GameFinish, c.success);
        game.h().StepSeconds(0.1f);
        const std::vector<AnalyticsReport>& reports = game.Reports();
        ASSERT_GE(reports.size(), 2u);
        const AnalyticsReport& finish = reports.back();
        EXPECT_EQ(finish.event, c.success ? "level_complete" : "level_fail");
        EXPECT_GE(finish.playMs, c.minMs);
        EXPECT_LE(finish.playMs, c.maxMs);
        for (size_t i = 0; i + 1 < reports.size(); ++i) EXPECT_EQ(reports[i].playMs, 0) << reports[i].event;

        // The retry's restart and the next start begin with no time of their own.
        const size_t before = reports.size();
        game.HandleAndReload(GameEvenKey::GameRetry);
        ASSERT_GT(game.Reports().size(), before);
        for (size_t i = before; i < game.Reports().size(); ++i)
            EXPECT_EQ(game.Reports()[i].playMs, 0) << game.Reports()[i].event;
    }
}

}  // namespace
}  // namespace apogee
