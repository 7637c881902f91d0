// A panel closed and entered again (ExitUI, then ShowUI) must not carry a second set of click
// handlers: one click still acts once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/game_config.h"
#include "runtime/game_even_key.h"
#include "screens_game.h"
#include "ui/ui_config.h"
#include "ui/ui_manager.h"

namespace apogee {
namespace {

using test::ScreensGame;

TEST(PanelReentry, OneClickActsOnceAfterThePanelIsEnteredAgain) {
    struct Case {
        const char* panel;
        UIArgs args;
        const char* button;
        std::function<void(ScreensGame&)> check;
    };
    const Case cases[] = {
        {UIConfig::HomePanel, UIArgs::Of({1, 0}), "HomePanel/StartBtn",
         [](ScreensGame& g) {
             g.h().Step();
             EXPECT_EQ(g.Probe().Count(GameEvenKey::GameStart), 1);
         }},
        {UIConfig::SettingPanel, UIArgs::None(), "SettingPanel/Card/SoundRow/Toggle",
         [](ScreensGame& g) {
             g.h().StepSeconds(0.5f);
             EXPECT_EQ(g.Probe().Count(GameEvenKey::SettingSuound), 1);  // one move, one flip
             EXPECT_EQ(g.Stored(GameConfig::GameSound), 0);
         }},
        {UIConfig::GMPanel, UIArgs::Empty(), "GMPanel/Card/LevelRow/AddBtn",
         [](ScreensGame& g) { EXPECT_EQ(g.TextAt("GMPanel/Card/StipBtn/Text").Text(), "Go Level 2"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        ScreensGame g;
        g.Launch();
        UIManager* ui = UIManager::Instance();
        ui->ShowUI(c.panel, c.args);  // the home panel is already shown by the game flow
        ui->ExitUI(c.panel);
        ui->ShowUI(c.panel, c.args);  // entered a second time
        g.h().Step();
        g.TapOn(c.button);
        c.check(g);
    }
}

}  // namespace
}  // namespace apogee
