#include "screens/ui_hom_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_config.h"
#include "runtime/game_even_key.h"
#include "screens_game.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {

using test::ScreensGame;

TEST(HomePanel, ShowsTheStoredLevelAndMoney) {
    struct Case {
        int level;
        int money;
        const char* levelText;
        const char* moneyText;
    };
    const Case cases[] = {{1, 0, "Level 1", "0"}, {7, 1250, "Level 7", "1250"}, {123, 99999, "Level 123", "99999"}};
    for (const Case& c : cases) {
        ScreensGame g;
        g.h()->settings().SetInt(GameConfig::GameLevel, c.level);
        g.h()->settings().SetInt(GameConfig::GameMoney, c.money);
        g.Launch();
        EXPECT_EQ(g.TextAt("HomePanel/Header/LevelText").Text(), c.levelText);
        EXPECT_EQ(g.TextAt("HomePanel/Money/MoneyText").Text(), c.moneyText);
        EXPECT_TRUE(g.ActiveInHierarchy("HomePanel/StartBtn"));
    }
}

// Debug and RelWithDebInfo builds show the button unless a configure turned it off; Release
// builds hide it. Either way a tap where it sits opens the debug panel exactly when the build
// shows it, and the button stays in the scene, so every build holds the same objects (and a
// recorded run the same state hash).
TEST(HomePanel, ShowsTheDebugButtonExactlyWhenTheBuildDoes) {
    ScreensGame g;
    g.Launch();
    g.TapOn("HomePanel/GMBtn");
    const UIBase* gm = UIManager::Instance()->GetUIBase(UIConfig::GMPanel);
    EXPECT_EQ(gm && gm->CurrentStatus() == UIStatus::Show, UIHomPanel::kShowsDebugButton);
    EXPECT_TRUE(g.ActiveInHierarchy("HomePanel/GMBtn"));
    EXPECT_TRUE(g.ActiveInHierarchy("HomePanel/SettingBtn"));
}

TEST(HomePanel, StartSendsGameStartOnceAndHidesTheButton) {
    ScreensGame g;
    g.Launch();
    const Vec2 start = g.CenterOf("HomePanel/StartBtn");
    g.h().Tap(start);
    g.h().Step();
    EXPECT_EQ(g.Probe().Count(GameEvenKey::GameStart), 1);
    EXPECT_FALSE(g.ActiveInHierarchy("HomePanel/StartBtn"));
    g.h().Tap(start);  // the button is gone: the touch reaches the course
    g.h().Step();
    EXPECT_EQ(g.Probe().Count(GameEvenKey::GameStart), 1);
}

TEST(HomePanel, OnceTheRunHasStartedTheStartButtonIsGoneAndDoesNothing) {
    ScreensGame g;
    g.Launch();
    const Vec2 start = g.CenterOf("HomePanel/StartBtn");
    ASSERT_TRUE(g.ActiveInHierarchy("GamePanel/GameGuide"));
    g.h().Tap(g.CenterOf("GamePanel/GameGuide"));  // the first touch on the course starts the run
    g.h().Step();
    EXPECT_FALSE(g.ActiveInHierarchy("GamePanel/GameGuide"));
    EXPECT_FALSE(g.ActiveInHierarchy("HomePanel/StartBtn"));
    g.h().Tap(start);
    g.h().Step();
    EXPECT_EQ(g.Probe().Count(GameEvenKey::GameStart), 0);
}

TEST(HomePanel, SettingsAndDebugButtonsOpenTheirPanelsOverAPausedHome) {
    struct Case {
        const char* button;
        const char* panel;
    };
    const Case cases[] = {{"HomePanel/SettingBtn", "SettingPanel"}, {"HomePanel/GMBtn", "GMPanel"}};
    for (const Case& c : cases) {
        if (c.panel == std::string("GMPanel") && !UIHomPanel::kShowsDebugButton) continue;  // a player's build
        ScreensGame g;
        g.Launch();
        g.TapOn(c.button);
        EXPECT_TRUE(g.ActiveInHierarchy(c.panel)) << c.panel;
        UIManager* ui = UIManager::Instance();
        ASSERT_FALSE(ui->Stack().empty());
        EXPECT_EQ(ui->Stack().back().Get(), ui->GetUIBase(c.panel));
        // The home panel stays visible but lets touches through while paused.
        auto* home = static_cast<UIPanelBase*>(ui->GetUIBase(UIConfig::HomePanel));
        EXPECT_FALSE(home->canvasGroup()->BlocksInput());
        EXPECT_TRUE(home->gameObject().ActiveSelf());
    }
}

}  // namespace
}  // namespace apogee
