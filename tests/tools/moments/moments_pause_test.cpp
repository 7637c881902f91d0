// Settings or debug opened during a run stop game time until they close: the rocket waits behind
// the panel instead of running on into the course; the panel's own toggles still work.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/character_control.h"
#include "moments/moment_game.h"
#include "moments_fixture.h"
#include "screens/run_pause.h"
#include "screens/ui_hom_panel.h"

namespace apogee {
namespace {

float RocketZ(MomentGame& game) { return game.Rocket()->transform().Position().z; }

TEST_F(Moments, PanelsOpenMidRunPauseTheRun) {
    struct Case {
        const char* button;
        const char* close;
    };
    for (const Case& c : {Case{"HomePanel/SettingBtn", "SettingPanel/Card/CloseBtn"},
                          Case{"HomePanel/GMBtn", "GMPanel/Card/CloseBtn"}}) {
        SCOPED_TRACE(c.button);
        if (std::string(c.button) == "HomePanel/GMBtn" && !UIHomPanel::kShowsDebugButton)
            continue;  // not in this build
        MomentGame game(720, 1280);
        ASSERT_TRUE(game.Launch());
        game.TapOpenScreen();
        game.ClearCourse();
        game.StepSeconds(1.0f);
        const float running = RocketZ(game);
        game.TapOn(c.button);
        const float opened = RocketZ(game);
        EXPECT_GT(opened, running) << "the run was going";
        game.StepSeconds(3.0f);
        EXPECT_FLOAT_EQ(RocketZ(game), opened) << "the rocket ran on behind the panel";
        EXPECT_EQ(game.engine().time().TimeScale(), 0.0f);
        game.TapOn(c.close);
        game.StepSeconds(1.0f);
        EXPECT_EQ(game.engine().time().TimeScale(), 1.0f);
        EXPECT_GT(RocketZ(game), opened + 3.0f) << "the run went on after the panel closed";
        EXPECT_EQ(RunPause::Holders(), 0);
    }
}

// The debug panel's level jump reloads the play scene from under the pause: the new scene runs.
TEST_F(Moments, ALevelJumpFromThePausedRunLeavesTimeRunning) {
    if (!UIHomPanel::kShowsDebugButton) GTEST_SKIP() << "this build has no debug button";
    MomentGame game(720, 1280);
    ASSERT_TRUE(game.Launch());
    game.TapOpenScreen();
    game.StepSeconds(0.5f);
    game.TapOn("HomePanel/GMBtn");
    game.StepSeconds(0.3f);
    ASSERT_EQ(game.engine().time().TimeScale(), 0.0f);
    game.TapOn("GMPanel/Card/StipBtn");
    game.Step(6);  // GameRetry, the reload, the new scene's start
    EXPECT_EQ(game.engine().time().TimeScale(), 1.0f);
    EXPECT_EQ(RunPause::Holders(), 0);
    const double before = game.engine().time().GameTimePrecise();
    game.Step(10);
    EXPECT_GT(game.engine().time().GameTimePrecise(), before);
}

TEST_F(Moments, TogglesWorkWhileTheRunIsPaused) {
    MomentGame game(720, 1280);
    ASSERT_TRUE(game.Launch());
    game.TapOpenScreen();
    game.StepSeconds(0.5f);
    game.TapOn("HomePanel/SettingBtn");
    game.StepSeconds(0.3f);  // laid out
    game.TapOn("SettingPanel/Card/SoundRow/Toggle");
    game.StepSeconds(0.6f);
    EXPECT_EQ(game.engine().settings().GetInt("GameSound", 1), 0) << "the sound setting did not flip";
    EXPECT_EQ(game.engine().time().TimeScale(), 0.0f);
}

TEST_F(Moments, SettingsAtHomeDoNotStopTime) {
    MomentGame game(720, 1280);
    ASSERT_TRUE(game.Launch());
    game.TapOn("HomePanel/SettingBtn");
    game.StepSeconds(0.5f);
    EXPECT_EQ(game.engine().time().TimeScale(), 1.0f);
    EXPECT_EQ(RunPause::Holders(), 0);
}

}  // namespace
}  // namespace apogee
