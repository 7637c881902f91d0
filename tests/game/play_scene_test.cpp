// The game flow in the real scenes: the Loading splash, then the authored play scene with its
// canvas, level scene, rocket and camera rig. The player taps the real buttons and the open
// screen; the test reads what the player sees (texts, the rocket's place, the result screen)
// and the reports the analytics receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/game_config.h"
#include "game/game_manager.h"
#include "gameplay/character_control.h"
#include "real_game.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "screens/ui_hom_panel.h"
#include "screens/ui_result_panel.h"
#include "screens/ui_setting_panel.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {

using test::RealGame;
using test::Reports;

TEST(PlayScene, FreshInstallShowsLevelOneAndNoMoneyWithoutFlowErrors) {
    RealGame game;
    game.Launch();
    UIHomPanel* home = game.Get<UIHomPanel>(UIConfig::HomePanel);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->CurrentStatus(), UIStatus::Show);
    ASSERT_TRUE(home->levelText && home->moneyText);
    EXPECT_EQ(home->levelText->Text(), "Level 1");
    EXPECT_EQ(home->moneyText->Text(), "0");
    EXPECT_EQ(GameManager::Instance()->MaxLevel(), 30);
    EXPECT_EQ(game.LevelReports(), (Reports{"game_start", "level_start 1"}));
    EXPECT_FALSE(game.h.HasLineContaining("GameManager::"));
    EXPECT_TRUE(game.h.LinesAt(LogLevel::Error).empty()) << game.h.LinesAt(LogLevel::Error).front();
}

TEST(PlayScene, TheStartButtonDoesNotStartTheRunTheNextTouchOutsideTheUiDoes) {
    RealGame game;
    game.Launch();
    const float startZ = game.RocketZ();
    game.TapButton(game.Get<UIHomPanel>(UIConfig::HomePanel)->gameStartBtn.Get());
    game.h.Step(10);
    EXPECT_FLOAT_EQ(game.RocketZ(), startZ);

    game.TapOpenScreen();
    game.h.StepSeconds(1);
    EXPECT_GT(game.RocketZ(), startZ + 1);
}

TEST(PlayScene, AfterTheStartButtonTheDoubledFirstTouchRunsTheRocketAsASingleOneDoes) {
    // The start button arms a second touch-down subscription, so the first touch sends the
    // rocket's start twice; the run must look the same as without the button.
    float runZ[2] = {};
    for (int pressButton = 0; pressButton < 2; ++pressButton) {
        SCOPED_TRACE(pressButton ? "with the start button" : "without");
        RealGame game;
        game.Launch();
        if (pressButton) game.TapButton(game.Get<UIHomPanel>(UIConfig::HomePanel)->gameStartBtn.Get());
        game.TapOpenScreen();
        game.h.StepSeconds(2);
        runZ[pressButton] = game.RocketZ();
        EXPECT_EQ(game.Stored().size(), 0u);
    }
    EXPECT_NEAR(runZ[1], runZ[0], 0.5f);
}

TEST(PlayScene, HapticsSwitchedOffOnTheSettingsScreenStayOffAfterARetryAndARestart) {
    std::map<std::string, int, std::less<>> device;
    {
        RealGame game;
        game.Launch();
        game.TapButton(game.Get<UIHomPanel>(UIConfig::HomePanel)->settingBtn.Get());
        game.h.StepSeconds(1);
        auto* settings = game.Get<UISettingPanel>(UIConfig::SettingPanel);
        ASSERT_NE(settings, nullptr);
        ASSERT_EQ(settings->CurrentStatus(), UIStatus::Show);
        game.TapButton(settings->hapticsBtn.Get());
        game.h.StepSeconds(2);  // the knob's move, then the event to the manager
        EXPECT_FALSE(GameManager::Instance()->IsHapticsOn());
        EXPECT_EQ(game.Stored().at(GameConfig::GameHaptics), 0);
        const int taps = static_cast<CountingHaptics&>(game.h->haptics()).lightImpacts;
        GameManager::Instance()->LightShake();
        EXPECT_EQ(static_cast<CountingHaptics&>(game.h->haptics()).lightImpacts, taps);

        LogicNodeMgr::Instance()->SendEvent(GameEvenKey::GameRetry);
        game.h.Step(4);
        EXPECT_FALSE(GameManager::Instance()->IsHapticsOn());
        device = game.Stored();
    }
    RealGame again(device);
    again.Launch();
    EXPECT_FALSE(GameManager::Instance()->IsHapticsOn());
    EXPECT_TRUE(GameManager::Instance()->IsSoundOn());
}

TEST(PlayScene, APlayedAttemptThenItsResultButtonReloadsTheRightLevelWithItsReports) {
    RealGame game({{GameConfig::GameLevel, 3}});
    game.Launch();
    game.TapOpenScreen();
    ASSERT_TRUE(game.WaitForResult(120)) << "the run never ended";
    const Reports played = game.LevelReports();
    ASSERT_EQ(played.size(), 3u);
    const bool success = played[2] == "level_complete 3";
    EXPECT_TRUE(success || played[2] == "level_fail 3") << played[2];

    auto* result = game.Get<UIResultPanel>(UIConfig::ResultPanel);
    ASSERT_NE(result, nullptr);
    game.h.StepSeconds(2);  // the screen's entrance
    game.TapButton(result->resultBtn.Get());
    game.h.Step(4);
    ASSERT_NE(GameManager::Instance(), nullptr);
    const int expectedLevel = success ? 4 : 3;
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), expectedLevel);
    EXPECT_EQ(game.Get<UIHomPanel>(UIConfig::HomePanel)->levelText->Text(), "Level " + std::to_string(expectedLevel));
    Reports expected = played;
    if (!success) expected.push_back("level_restart 3");
    expected.push_back("level_start " + std::to_string(expectedLevel));
    EXPECT_EQ(game.LevelReports(), expected);
    EXPECT_EQ(game.Stored().count(GameConfig::GameLevel) ? game.Stored().at(GameConfig::GameLevel) : 3, expectedLevel);
}

}  // namespace
}  // namespace apogee
