// The greedy pilot (the web game's autoplay) in the real play scene, headless: from level 1 it
// starts each run, steers by what it reads of the course and presses the result screen's button,
// level after level, through touches only. Level 1 must land, and nothing may log a warning.
#include "levels/greedy_pilot.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "game/game_config.h"
#include "levels/run_watch.h"
#include "runtime/object_pool_manager.h"
#include "screens/game_components.h"

namespace apogee::tools {
namespace {

TEST(GreedyPilot, PlaysLevelsOneToThreeOnItsOwnAndLandsTheFirst) {
    RegisterGameComponents();
    ObjectPoolManager::ResetInstanceForTests();
    EngineDef def;
    def.assetRoot = APOGEE_TEST_ASSET_DIR;
    def.consoleLog = false;
    Engine engine(std::move(def));
    int problems = 0;
    std::string firstProblem;
    engine.log().AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Info) return;
        if (problems++ == 0) firstProblem = std::string(text);
    });
    engine.input().SetScreenSize(1080, 1920);
    engine.settings().SetInt(GameConfig::GameLevel, 1);
    ASSERT_TRUE(engine.LoadSceneNow("PlayScene"));

    RunWatch watch;
    GreedyPilot pilot;
    watch.Observe(engine);
    RunEnd ends[3] = {RunEnd::Running, RunEnd::Running, RunEnd::Running};
    int levels[3] = {0, 0, 0};
    constexpr float kStep = 1.0f / 60.0f;
    // A level takes well under a minute of game time, its result screen included.
    for (int frame = 0; frame < 60 * 60 * 3 && watch.Attempts() <= 3; ++frame) {
        const int attempt = watch.Attempts();
        if (attempt >= 1 && attempt <= 3 && levels[attempt - 1] == 0)
            levels[attempt - 1] = engine.settings().GetInt(GameConfig::GameLevel, 0);
        pilot.BeforeStep(engine, watch, kStep);
        engine.Step(kStep);
        watch.Observe(engine);
        if (attempt <= 3 && watch.Attempts() == attempt) ends[attempt - 1] = watch.Current().end;
    }
    ASSERT_GT(watch.Attempts(), 3) << "the pilot did not go on from the third result screen by itself";
    EXPECT_EQ(levels[0], 1);
    EXPECT_EQ(ends[0], RunEnd::Landed) << RunEndName(ends[0]);
    for (int i = 0; i < 3; ++i) EXPECT_NE(ends[i], RunEnd::Running) << "attempt " << i + 1;
    // Each won level goes on to the next one, a lost one is tried again.
    for (int i = 1; i < 3; ++i) {
        const bool won = ends[i - 1] == RunEnd::Landed || ends[i - 1] == RunEnd::BurntOut;
        EXPECT_EQ(levels[i], levels[i - 1] + (won ? 1 : 0)) << "attempt " << i + 1;
    }
    EXPECT_EQ(problems, 0) << firstProblem;
    std::printf("greedy pilot: levels %d %d %d ended %s, %s, %s after %d won, %d broken\n", levels[0], levels[1],
                levels[2], RunEndName(ends[0]), RunEndName(ends[1]), RunEndName(ends[2]), watch.Won(), watch.Broken());
}

}  // namespace
}  // namespace apogee::tools
