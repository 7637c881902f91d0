// The greedy pilot (the web game's autoplay) in the real play scene, headless: it starts each
// run, steers by what it reads of the course and presses the result screen's button, level
// after level, through touches only. Nothing it does may make the game log a warning or error.
#include "session/greedy_pilot.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "game/game_config.h"
#include "runtime/object_pool_manager.h"
#include "screens/game_components.h"
#include "session/run_watch.h"

namespace apogee::tools {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// The play scene at `level` with the pilot at the controls.
class PilotedGame {
public:
    explicit PilotedGame(int level) : m_engine(MakeDef()) {
        m_engine.log().AddSink([this](LogLevel l, std::string_view text) {
            if (l == LogLevel::Info) return;
            if (problems++ == 0) firstProblem = std::string(text);
        });
        m_engine.input().SetScreenSize(1080, 1920);
        m_engine.settings().SetInt(GameConfig::GameLevel, level);
        loaded = m_engine.LoadSceneNow("PlayScene");
        watch.Observe(m_engine);
    }
    void Step() {
        m_pilot.BeforeStep(m_engine, watch, kStep);
        m_engine.Step(kStep);
        watch.Observe(m_engine);
    }
    int Level() { return m_engine.settings().GetInt(GameConfig::GameLevel, 0); }

    bool loaded = false;
    RunWatch watch;
    int problems = 0;
    std::string firstProblem;

private:
    static EngineDef MakeDef() {
        RegisterGameComponents();
        // The pool registry outlives engines: each game starts from a fresh one.
        ObjectPoolManager::ResetInstanceForTests();
        EngineDef def;
        def.assetRoot = APOGEE_TEST_ASSET_DIR;
        def.consoleLog = false;
        return def;
    }
    Engine m_engine;
    GreedyPilot m_pilot;
};

// A level takes well under a minute of game time, its result screen included.
constexpr int kLevelFrames = 60 * 60;

TEST(GreedyPilot, PlaysLevelsOneToThreeOnItsOwnAndLandsTheFirst) {
    PilotedGame game(1);
    ASSERT_TRUE(game.loaded) << game.firstProblem;
    RunEnd ends[3] = {RunEnd::Running, RunEnd::Running, RunEnd::Running};
    int levels[3] = {0, 0, 0};
    for (int frame = 0; frame < kLevelFrames * 3 && game.watch.Attempts() <= 3; ++frame) {
        const int attempt = game.watch.Attempts();
        if (levels[attempt - 1] == 0) levels[attempt - 1] = game.Level();
        game.Step();
        if (game.watch.Attempts() == attempt) ends[attempt - 1] = game.watch.Current().end;
    }
    ASSERT_GT(game.watch.Attempts(), 3) << "the pilot did not go on from the third result screen by itself";
    EXPECT_EQ(levels[0], 1);
    EXPECT_EQ(ends[0], RunEnd::Landed) << RunEndName(ends[0]);
    for (int i = 0; i < 3; ++i) EXPECT_NE(ends[i], RunEnd::Running) << "attempt " << i + 1;
    // Each won level goes on to the next one, a lost one is tried again.
    for (int i = 1; i < 3; ++i) {
        const bool won = ends[i - 1] == RunEnd::Landed || ends[i - 1] == RunEnd::BurntOut;
        EXPECT_EQ(levels[i], levels[i - 1] + (won ? 1 : 0)) << "attempt " << i + 1;
    }
    EXPECT_EQ(game.problems, 0) << game.firstProblem;
}

// Bridges break the rocket at a touch and sweep the whole lane: the pilot must foresee where
// they are as it passes (counting a bridge's whole path as taken leaves no lane at all).
TEST(GreedyPilot, CrossesTheMovingBridgesOfLevelsFiveAndSeven) {
    for (const int level : {5, 7}) {
        PilotedGame game(level);
        ASSERT_TRUE(game.loaded) << game.firstProblem;
        for (int frame = 0; frame < kLevelFrames && game.watch.Current().end == RunEnd::Running; ++frame) game.Step();
        EXPECT_NE(game.watch.Current().end, RunEnd::Broken) << "level " << level;
        EXPECT_NE(game.watch.Current().end, RunEnd::Running) << "level " << level;
        EXPECT_EQ(game.problems, 0) << "level " << level << ": " << game.firstProblem;
    }
}

}  // namespace
}  // namespace apogee::tools
