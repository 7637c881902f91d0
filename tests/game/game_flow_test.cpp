// The game flow as a player goes through it: launch, the first touch, the finish, the result
// screen 2 s later, next or retry, closing the game and starting it again; with the reports
// the analytics receive along the way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow_game.h"
#include "game/game_config.h"
#include "game/send_log_mgr.h"
#include "gameplay/character_control.h"
#include "runtime/game_even_key.h"
#include "runtime/input_event_type.h"

namespace apogee {
namespace {

using test::FlowGame;
using Reports = std::vector<std::string>;

TEST(GameFlow, SuccessThenNextReportsGameStartStartCompleteAndTheNextStart) {
    FlowGame game;
    game.LaunchFromLoading();
    EXPECT_EQ(game.engine().ActiveSceneName(), "PlayScene");
    game.h().Tap(FlowGame::kOpenScreen);
    game.Send(GameEvenKey::GameFinish, true);  // as the rocket does when it lands
    game.h().StepSeconds(2.5f);
    ASSERT_EQ(game.Entered("ResultPanel").size(), 1u);
    EXPECT_TRUE(game.Entered("ResultPanel")[0].args.GetBool(0));

    game.HandleAndReload(GameEvenKey::GameNext);  // the result screen's next button
    EXPECT_EQ(game.LevelReports(), (Reports{"game_start", "level_start 1", "level_complete 1", "level_start 2"}));
    EXPECT_EQ(game.Stored().at(GameConfig::GameLevel), 2);
    EXPECT_EQ(game.Manager().CurrentLevel(), 2);
    for (const AnalyticsReport& r : game.Reports()) EXPECT_EQ(r.attempt, 0) << r.event;
}

TEST(GameFlow, FailThenRetryReportsFailRestartAndStartOfTheSameLevel) {
    FlowGame game({{GameConfig::GameLevel, 3}});
    game.LaunchPlayScene();
    game.Send(GameEvenKey::GameFinish, false);  // the rocket broke apart
    game.h().StepSeconds(2.5f);
    ASSERT_EQ(game.Entered("ResultPanel").size(), 1u);
    EXPECT_FALSE(game.Entered("ResultPanel")[0].args.GetBool(0));

    game.HandleAndReload(GameEvenKey::GameRetry);
    EXPECT_EQ(game.LevelReports(), (Reports{"level_start 3", "level_fail 3", "level_restart 3", "level_start 3"}));
    EXPECT_EQ(game.Stored().at(GameConfig::GameLevel), 3);
    EXPECT_EQ(game.Manager().CurrentLevel(), 3);

    // The retry made the persistent analytics component; it outlives the next reload too.
    const SendLogMgr* logMgr = game.engine().FindObjectOfType<SendLogMgr>();
    ASSERT_NE(logMgr, nullptr);
    game.HandleAndReload(GameEvenKey::GameRetry);
    EXPECT_EQ(game.engine().FindObjectOfType<SendLogMgr>(), logMgr);
    EXPECT_EQ(game.LevelReports().back(), "level_start 3");
}

TEST(GameFlow, SuccessOnLevelFourThenNextPlaysFiveButQuittingBeforeNextPlaysFourAgain) {
    std::map<std::string, int, std::less<>> device{{GameConfig::GameLevel, 4}};
    {
        FlowGame game(device);
        game.LaunchPlayScene();
        game.Send(GameEvenKey::GameFinish, true);
        game.h().StepSeconds(2.5f);
        ASSERT_EQ(game.Entered("ResultPanel").size(), 1u);
        // Finishing saves nothing: the player closes the game on the result screen.
        EXPECT_EQ(game.Stored().at(GameConfig::GameLevel), 4);
        device = game.Stored();
    }
    {
        FlowGame game(device);
        game.LaunchPlayScene();
        EXPECT_EQ(game.Manager().CurrentLevel(), 4);
        EXPECT_EQ(game.LevelReports(), (Reports{"level_start 4"}));
        EXPECT_EQ(game.Entered("HomePanel").at(0).args.GetInt(0), 4);

        game.Send(GameEvenKey::GameFinish, true);
        game.h().StepSeconds(2.5f);
        game.HandleAndReload(GameEvenKey::GameNext);
        EXPECT_EQ(game.Stored().at(GameConfig::GameLevel), 5);
        EXPECT_EQ(game.Manager().CurrentLevel(), 5);
        EXPECT_EQ(game.Entered("HomePanel").at(0).args.GetInt(0), 5);
        // Money is shown but never earned.
        EXPECT_EQ(game.Manager().Money(), 0);
        EXPECT_EQ(game.Stored().count(GameConfig::GameMoney), 0u);
    }
}

TEST(GameFlow, TheResultScreenComesTwoSecondsAfterTheFinishIsHandled) {
    // Long frames, so the finish's arrival (two frame starts later) is far from its sending.
    FlowGame game({}, 0.1f);
    game.LaunchPlayScene();
    game.h().Step(3);
    game.Send(GameEvenKey::GameFinish, true);
    const double sent = game.engine().time().GameTimePrecise();
    game.h().Step(2);
    ASSERT_EQ(game.Events().Count(GameEvenKey::GameFinish), 1);
    const double handled = game.Events().seen.back().gameTime;
    ASSERT_GT(handled, sent + 0.1);
    // The report is made at once; the screen waits.
    EXPECT_EQ(game.LevelReports().back(), "level_complete 1");
    EXPECT_TRUE(game.Entered("ResultPanel").empty());

    game.h().StepSeconds(1.85f);
    EXPECT_TRUE(game.Entered("ResultPanel").empty());
    game.h().StepSeconds(0.4f);
    ASSERT_EQ(game.Entered("ResultPanel").size(), 1u);
    const double shownAfter = game.Entered("ResultPanel")[0].gameTime - handled;
    EXPECT_GE(shownAfter, 2.0 - 1e-4);
    EXPECT_LE(shownAfter, 2.0 + 2 * 0.1 + 1e-4);  // at most the timer's attach and a frame late
}

TEST(GameFlow, TouchesBetweenTheFinishAndTheResultScreenStartAndSteerNothing) {
    FlowGame game;
    game.LaunchPlayScene();
    CharacterControl* rocket = game.engine().FindObjectOfType<CharacterControl>();
    ASSERT_NE(rocket, nullptr);
    auto rocketX = [rocket] { return rocket->transform().Position().x; };
    game.h().Tap(FlowGame::kOpenScreen);  // the run starts
    game.h().Step(3);
    const float before = rocketX();
    game.h().Drag(FlowGame::kOpenScreen, FlowGame::kOpenScreen + Vec2{150, 0}, 5);
    game.h().Step(10);
    ASSERT_GT(std::abs(rocketX() - before), 0.1f) << "a drag during the run steers";

    game.Handle(GameEvenKey::GameFinish, false);
    const int starts = game.Events().Count(GameEvenKey::PlayerActive);
    const float atFinish = rocketX();
    game.h().Tap(FlowGame::kOpenScreen);
    game.h().Drag(FlowGame::kOpenScreen, FlowGame::kOpenScreen + Vec2{-200, 0}, 5);
    game.h().StepSeconds(2.5f);
    game.h().Drag(FlowGame::kOpenScreen, FlowGame::kOpenScreen + Vec2{200, 0}, 5);
    game.h().Step(10);
    EXPECT_EQ(game.Events().Count(GameEvenKey::PlayerActive), starts);
    EXPECT_FLOAT_EQ(rocketX(), atFinish);
    EXPECT_FALSE(game.Manager().inputManager.InputEnable());
    EXPECT_EQ(game.Entered("ResultPanel").size(), 1u);
}

TEST(GameFlow, ATouchOnAHomeScreenButtonDoesNotStartTheRunTheFirstTouchOutsideTheUiDoes) {
    FlowGame game;
    game.LaunchPlayScene();
    game.h().Tap(FlowGame::kOnStartButton);
    game.h().Step();
    EXPECT_EQ(game.Events().Count(GameEvenKey::PlayerActive), 0);

    game.h().Tap(FlowGame::kOpenScreen);
    game.h().Step();
    EXPECT_EQ(game.Events().Count(GameEvenKey::PlayerActive), 1);
    // The subscription is gone: later touches steer, they do not start the run again.
    game.h().Tap(FlowGame::kOpenScreen);
    game.h().Step();
    EXPECT_EQ(game.Events().Count(GameEvenKey::PlayerActive), 1);
}

TEST(GameFlow, StartSequenceSendsTheCameraItsFollowTargetAndRunViewAndShowsTheGameScreen) {
    FlowGame game;
    game.LaunchPlayScene();
    const CharacterControl* rocket = game.engine().FindObjectOfType<CharacterControl>();
    ASSERT_NE(rocket, nullptr);
    ASSERT_EQ(game.Events().Count(GameEvenKey::CameraFollowInit), 1);
    EXPECT_EQ(game.Events().seen.front().key, GameEvenKey::CameraFollowInit);  // sent before the run view
    EXPECT_EQ(game.Events().seen.front().param1.AsNode(), rocket->GetFollowPoint());
    EXPECT_NE(rocket->GetFollowPoint(), nullptr);
    EXPECT_EQ(game.Events().Count(GameEvenKey::CameraGaming), 1);
    const auto& home = game.Entered("HomePanel");
    const auto& game_panel = game.Entered("GamePanel");
    ASSERT_EQ(home.size(), 1u);
    ASSERT_EQ(game_panel.size(), 1u);
    // Home screen, then the run's game screen, and only then the level start report.
    EXPECT_LT(home[0].order, game_panel[0].order);
    EXPECT_EQ(home[0].reportsBefore, 0u);
    EXPECT_EQ(game_panel[0].reportsBefore, 0u);
    EXPECT_EQ(game_panel[0].args.Count(), 1);
    EXPECT_FLOAT_EQ(game_panel[0].args.GetFloat(0), 0.0f);
    EXPECT_EQ(game.LevelReports(), (Reports{"level_start 1"}));
}

TEST(GameFlow, AfterTheStartButtonTheFirstTouchSendsPlayerActiveTwice) {
    FlowGame game;
    game.LaunchPlayScene();
    game.Handle(GameEvenKey::GameStart);  // the home screen's start button
    game.h().Step(2);                     // the camera's run view it asked for again
    EXPECT_EQ(game.Events().Count(GameEvenKey::CameraGaming), 2);
    game.h().Tap(FlowGame::kOpenScreen);
    game.h().Step();
    EXPECT_EQ(game.Events().Count(GameEvenKey::PlayerActive), 2);
    game.h().Tap(FlowGame::kOpenScreen);
    game.h().Step();
    EXPECT_EQ(game.Events().Count(GameEvenKey::PlayerActive), 2);
}

TEST(GameFlow, AFinishArrivingTwiceShowsOneResultScreenAndReportsTwice) {
    FlowGame game;
    game.LaunchPlayScene();
    game.Send(GameEvenKey::GameFinish, true);
    game.Send(GameEvenKey::GameFinish, true);
    game.h().StepSeconds(2.5f);
    EXPECT_EQ(game.Entered("ResultPanel").size(), 1u);
    EXPECT_EQ(game.LevelReports(), (Reports{"level_start 1", "level_complete 1", "level_complete 1"}));
}

TEST(GameFlow, NextAtTheLargestLevelStaysThereInsteadOfWrappingToANegativeLevel) {
    FlowGame game({{GameConfig::GameLevel, INT_MAX}});
    game.LaunchPlayScene();
    game.HandleAndReload(GameEvenKey::GameNext);
    EXPECT_EQ(game.Stored().at(GameConfig::GameLevel), INT_MAX);
    EXPECT_EQ(game.Manager().CurrentLevel(), INT_MAX);
}

}  // namespace
}  // namespace apogee
