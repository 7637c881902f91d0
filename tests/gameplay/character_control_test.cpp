#include "gameplay/character_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_control_test.h"
#include "engine/render/mesh_renderer.h"
#include "screens/game_progress.h"

namespace apogee {
namespace {

using test::RocketRun;

// Stages added the way pick-ups add them: PlayerPickUp events, handled at the next frame start.
void PickUps(RocketRun& run, int count) {
    for (int i = 0; i < count; ++i) LogicNodeMgr::Instance()->SendEvent(GameEvenKey::PlayerPickUp);
    run.h().Step(3);
}

TEST(CharacterControlSetUp, WaitsOnItsBottomPieceUntilTheFirstTouch) {
    RocketRun run;
    ASSERT_TRUE(run.loaded);
    ASSERT_NE(run.rocket, nullptr);
    CharacterControl& r = run.Rocket();
    EXPECT_EQ(r.m_iCurRocketFloorCount, 1);
    ASSERT_EQ(r.m_rocketFloorList.size(), 1u);
    EXPECT_EQ(r.m_rocketFloorList[0], r.rocketDown);
    EXPECT_EQ(r.emojiType, CharacterControl::Emoji::Normal);
    EXPECT_FALSE(r.destoryCanvas->ActiveSelf());

    // Any touch outside the UI is the first touch, so a finger's move can only reach the rocket
    // before it when reported straight to its listener: it moves nothing, nor does waiting.
    run.h().Step(30);
    r.HorizontalMove({300, 0, 0});
    test::ExpectNear(run.Position(), {0, 0, 0});

    run.Touch();
    EXPECT_TRUE(r.m_bIsMoveForward);
    EXPECT_TRUE(r.m_bIsMoveHorizontal);
    EXPECT_TRUE(run.Find("GameProgress")->ActiveInHierarchy());
    EXPECT_TRUE(run.Find("FuelProgress")->ActiveInHierarchy());
    for (const auto& line : run.h().Log()) ADD_FAILURE() << "unexpected log line: " << line.text;
}

TEST(CharacterControlMove, RunsForwardAtItsSpeedAndReportsProgress) {
    {
        RocketRun run({.rocketFields = R"("MaxMoveDistance": 20)"});
        run.Touch();
        const float z0 = run.Position().z;
        run.h().Step(120);  // 2 s at 5 units per second
        EXPECT_NEAR(run.Position().z - z0, 10.0f, 1e-3f);
        auto* bar = run.Find("GameProgress")->GetComponent<GameProgress>();
        ASSERT_NE(bar, nullptr);
        // The bar shows distance run over the course length (z from the set-up position).
        EXPECT_NEAR(bar->progressImg->FillAmount(), run.Position().z / 20.0f, 1e-3f);
    }
    // (One engine at a time: the first run has ended.) A course without a length has no progress to show: the bar stays
    // empty instead of being handed an infinite (or, at the start, undefined) share.
    RocketRun unset({.rocketFields = R"("MaxMoveDistance": 0)"});
    unset.Touch();
    unset.h().Step(30);
    auto* empty = unset.Find("GameProgress")->GetComponent<GameProgress>();
    EXPECT_FLOAT_EQ(empty->progressImg->FillAmount(), 0.0f);
}

TEST(CharacterControlMove, DragSteersByItsShareOfTheScreenWidthWithinTheLane) {
    // 1080 px wide screen, 8 units for a full-width drag: 135 px = 1 unit.
    struct Case {
        const char* name;
        float lane;
        std::vector<float> drags;  // px, each over 3 frames
        float x;
    };
    const Case cases[] = {
        {"a drag inside the lane moves at once", 4, {135}, 1},
        {"a drag to the left is negative", 4, {-135}, -1},
        {"a drag past the right bound stops exactly on it", 4, {540}, 2},
        {"a further drag outwards leaves it on the bound", 4, {540, 135}, 2},
        {"a drag back inwards moves it at once", 4, {540, -135}, 1},
        {"the left bound holds too", 4, {-1080}, -2},
        {"a lane of width 0 allows no steering", 0, {135, -400}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RocketRun run({.rocketFields = R"("MaxLimitValue": )" + std::to_string(c.lane)});
        run.Touch();
        for (float dx : c.drags) run.Drag(dx, 3);
        EXPECT_NEAR(run.Position().x, c.x, 1e-4f);
        EXPECT_NEAR(run.Position().y, 0, 1e-6f);  // a drag's vertical part and height never change
    }
}

TEST(CharacterControlMove, Drag30PixelsOverTwoFramesIsTwoMoves) {
    RocketRun run;
    run.Touch();
    const float step = 15.0f / RocketRun::kScreenWidth * 8.0f;
    run.h().TouchDown(RocketRun::kOpenScreen);
    run.h().Step();
    std::vector<float> xs;
    for (int i = 1; i <= 2; ++i) {
        run.h().TouchMove({RocketRun::kOpenScreen.x + 15.0f * static_cast<float>(i), RocketRun::kOpenScreen.y});
        run.h().Step();
        xs.push_back(run.Position().x);
    }
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0], step, 1e-5f);
    EXPECT_NEAR(xs[1], 2 * step, 1e-5f);
}

TEST(CharacterControlStack, CameraPullIsHalfAUnitPerStageAndCapacityIsTen) {
    RocketRun run;
    run.Touch();
    PickUps(run, 12);  // two more than the capacity allows
    EXPECT_EQ(run.Rocket().m_iCurRocketFloorCount, 10);
    EXPECT_EQ(run.Rocket().m_rocketFloorList.size(), 10u);
    std::vector<float> pulls;
    for (const auto& r : run.observer->Of(GameEvenKey::CameraPushOrPull)) pulls.push_back(r.param1.AsFloat());
    ASSERT_EQ(pulls.size(), 9u);  // one per stage gained; none for the two refused
    for (size_t i = 0; i < pulls.size(); ++i) EXPECT_NEAR(pulls[i], 0.5f * static_cast<float>(i + 2), 1e-5f);
    EXPECT_NEAR(pulls.back(), 5.0f, 1e-5f);
}

TEST(CharacterControlStack, FaceFollowsTheStageCount) {
    struct Case {
        int stages;
        Emoji face;
    };
    const Case table[] = {{0, Emoji::Normal}, {1, Emoji::Normal},  {2, Emoji::Normal},
                          {3, Emoji::Smile},  {4, Emoji::Smile},   {5, Emoji::Doubt},
                          {7, Emoji::Doubt},  {8, Emoji::Shocked}, {10, Emoji::Shocked}};
    for (const Case& c : table) EXPECT_EQ(EmojiForFloorCount(c.stages), c.face) << c.stages << " stages";

    // The character's renderer shows the face in its material slot 1.
    RocketRun run;
    run.Touch();
    CharacterControl& r = run.Rocket();
    const struct {
        int pickUps;
        Emoji face;
    } steps[] = {{2, Emoji::Smile}, {2, Emoji::Doubt}, {3, Emoji::Shocked}};
    for (const auto& s : steps) {
        PickUps(run, s.pickUps);
        EXPECT_EQ(r.emojiType, s.face);
        ASSERT_GE(r.characterRenderer->SharedMaterials().size(), 2u);
        EXPECT_EQ(r.characterRenderer->SharedMaterials()[1], r.emojiMaterial[static_cast<size_t>(s.face)]);
    }
}

TEST(CharacterControlEvents, AnswersTheHeightThroughTheCallbackAndRefusesAMissingOne) {
    RocketRun run({.rocketTransform = R"({"position": [0, 2.5, 0]})"});
    struct Probe : Object {
        float height = -1;
        void OnHeight(float h) { height = h; }
    } probe;
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::GetRocketHeight, MakeCallback<&Probe::OnHeight>(&probe));
    run.h().Step(2);
    EXPECT_FLOAT_EQ(probe.height, 2.5f);

    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::GetRocketHeight);
    run.h().Step(2);
    EXPECT_EQ(run.h().CountLine("CharacterControl::HandleEvent->GameEvenKey.GetRocketHeight : param1 is null"), 1);
}

}  // namespace
}  // namespace apogee

namespace apogee {
namespace {

using test::RocketRun;

TEST(CharacterControlEvents, BeforeTheFirstTouchStagesAndBreakUpsWorkWithoutTheFuelBar) {
    {
        RocketRun run;
        LogicNodeMgr::Instance()->SendEvent(GameEvenKey::PlayerPickUp);
        run.h().Step(3);
        EXPECT_EQ(run.Rocket().m_iCurRocketFloorCount, 2);
        run.Touch();
        run.h().StepSeconds(0.8f);
        EXPECT_NEAR(run.FuelFill(), 0.2f, 1e-4f);  // the bar shows the count once it appears
        EXPECT_TRUE(run.h().LinesAt(LogLevel::Error).empty());
    }
    {
        // A bridge already on the rocket's place reaches it before the run starts.
        RocketRun run({.course = R"({"name": "Bridge", "tag": "ObstacleBridge", "transform": {"position": [0, 0.5, 0]},
                                     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 1, 1]}]})"});
        run.h().Step(3);
        EXPECT_FALSE(run.Rocket().m_bIsEnable);
        EXPECT_EQ(run.observer->Finishes(), std::vector<bool>{false});
        EXPECT_TRUE(run.h().LinesAt(LogLevel::Error).empty());  // not a fault of the content
    }
}

TEST(CharacterControlEvents, MissingPartsAreNamedInTheLog) {
    struct Case {
        const char* name;
        std::string fields;
        std::string course;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no stack pieces",
         R"("rocketDown": null, "rocketUp": null)",
         {},
         {"CharacterControl::InitValue-> rocketDown is null", "CharacterControl::InitValue-> rocketUp is null",
          "CharacterControl::AddRocketFloor-> the stack container is null"}},
        {"a wall tag without a wall",
         {},
         R"({"name": "Fake", "tag": "ObstacleWall", "transform": {"position": [0, 0.5, 2]},
             "components": [{"type": "BoxCollider", "isTrigger": true}]})",
         {"CharacterControl::OnTriggerEnter-> \"Fake\" is tagged ObstacleWall but has no ObstacleWall"}},
        {"no face materials",
         R"("emojiMaterial": [])",
         {},
         {"CharacterControl::UpdateEmoji-> no face material 0 (emojiMaterial holds 0) or no characterRenderer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RocketRun run({.rocketFields = c.fields, .course = c.course});
        run.Touch();
        LogicNodeMgr::Instance()->SendEvent(GameEvenKey::PlayerPickUp);
        run.h().StepSeconds(1);
        for (const std::string& line : c.lines) EXPECT_EQ(run.h().CountLine(line), 1) << line;
    }
}

}  // namespace
}  // namespace apogee
