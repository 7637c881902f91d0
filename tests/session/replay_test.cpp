// Deterministic replay: a recorded run of level 1 (the autoplay bot's line, recorded by
// `apogee_headless --scene PlayScene --autoplay --record`) plays back to the same outcome and the
// same 64-bit state hash in every build (debug, release, sanitizers); a run recorded here plays
// back to the state the recording engine ended in.
#include "session/replay.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <string>

#include "session/level_planner.h"
#include "session/level_run.h"
#include "session/state_hash.h"

namespace apogee::tools {
namespace {

TEST(Replay, TheRecordedFirstLevelEndsTheSameWayWithThePinnedHash) {
    const ReplayResult r = ReplayFile(APOGEE_LEVELS_TEST_DATA "/level1_autoplay.run", APOGEE_TEST_ASSET_DIR, false);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.summary.frames, 2100);
    EXPECT_EQ(r.summary.level, 1);
    EXPECT_EQ(r.summary.attempts, 1);
    EXPECT_EQ(r.summary.last.end, RunEnd::Landed);
    EXPECT_EQ(r.summary.last.stagesAtPad, 10);
    EXPECT_EQ(r.summary.warnings + r.summary.errors, 0);
    // Printed by the recording program; a change here means the game plays differently.
    EXPECT_EQ(r.summary.hash, 0xbb71f67e8965a248ull) << r.summary.Text();
}

TEST(Replay, ARunRecordedHerePlaysBackToTheSameState) {
    std::string text;
    uint64_t recorded = 0;
    int frames = 0;
    {
        // The game's singletons belong to the live engine: the recording one goes before the replay.
        LevelRunDef def;
        def.assetRoot = APOGEE_TEST_ASSET_DIR;
        def.level = 2;
        def.record = true;
        LevelRun run(def);
        ASSERT_TRUE(run.Loaded()) << run.LoadError();
        // Swerves both ways, so the record holds many moves of the finger.
        SteeringPlan plan;
        plan.lanes = {2, 0, 4, 1, 3, 2, 0, 4};
        PlayPlan(run, plan, 60 * 12);
        recorded = StateHash(run.engine());
        frames = run.Outcome().frames;
        text = run.Record().ToText();
    }
    RunRecord back;
    std::string error;
    ASSERT_TRUE(RunRecord::FromText(text, "record", back, error)) << error;
    EXPECT_GT(back.touches.size(), 10u);
    const ReplayResult r = Replay(back, APOGEE_TEST_ASSET_DIR, false);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.summary.frames, frames);
    EXPECT_EQ(r.summary.hash, recorded);
}

TEST(Replay, AMissingOrBrokenRecordIsRefusedNamingTheFile) {
    const ReplayResult missing = ReplayFile("/nonexistent/run.txt", APOGEE_TEST_ASSET_DIR, false);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("/nonexistent/run.txt"), std::string::npos) << missing.error;

    RunRecord record;
    record.scene = "NoSuchScene";
    record.frames = 3;
    const ReplayResult noScene = Replay(record, APOGEE_TEST_ASSET_DIR, false);
    EXPECT_FALSE(noScene.ok);
    EXPECT_NE(noScene.error.find("NoSuchScene"), std::string::npos) << noScene.error;
}

}  // namespace
}  // namespace apogee::tools
