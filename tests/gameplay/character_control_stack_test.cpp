// The rocket's stage stack on a course of real templates: pick-ups, walls, gears, dangerous
// ground, and the break-up when the stack runs out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_control_test.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "gameplay/character_control.h"

namespace apogee {
namespace {

using test::RocketRun;

void PickUps(RocketRun& run, int count) {
    for (int i = 0; i < count; ++i) LogicNodeMgr::Instance()->SendEvent(GameEvenKey::PlayerPickUp);
    run.h().Step(3);
}

// A plain trigger with the tag the rocket reacts to, as the level scenes give their obstacles.
std::string Trigger(const char* tag, float z, const char* name = "Obstacle") {
    return std::string(R"({"name": ")") + name + R"(", "tag": ")" + tag + R"(", "transform": {"position": [0, 0.5, )" +
           std::to_string(z) +
           R"(]}, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 1, 0.2]}]})";
}

std::string Wall(const std::string& columns, float z) {
    return R"({"prefab": "Prefabs/Wall", "transform": {"position": [0, 0, )" + std::to_string(z) +
           R"(]}, "components": [{"type": "ObstacleWall", "wallCountList": )" + columns + "}]}";
}

int Stages(RocketRun& run) { return run.Rocket().m_iCurRocketFloorCount; }

TEST(CharacterControlStack, APickUpFliesInAndAddsAStageWithItsLabelAndFuel) {
    RocketRun run(
        {.course = R"({"prefab": "Prefabs/MiniRocket", "name": "Pick", "transform": {"position": [0, 0, 3]}})"});
    run.Touch();
    CharacterControl& r = run.Rocket();
    const int taps = run.HapticTaps();
    ASSERT_TRUE(
        run.StepUntil([&] { return run.Find("Pick") && run.Find("Pick")->transform().Parent() == &r.transform(); }, 2));
    EXPECT_EQ(Stages(run), 1);  // flying: the stage comes on arrival
    ASSERT_TRUE(run.StepUntil([&] { return Stages(run) == 2; }, 2));
    EXPECT_EQ(run.Find("Pick"), nullptr);  // the pick-up is gone
    EXPECT_GT(run.HapticTaps(), taps);

    ASSERT_EQ(r.m_rocketFloorList.size(), 2u);
    EXPECT_EQ(r.m_rocketFloorList[0], r.rocketDown);
    Transform* stage = r.m_rocketFloorList[1].Get();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->gameObject().Name().rfind("Rocket_middle", 0), 0u);
    EXPECT_EQ(stage->Parent(), &r.Model->transform());
    // The label is the pooled "NumberCanvas" instance put on the stack (the pool's holder object
    // bears the same name).
    GameObject* label = nullptr;
    for (Transform* child : r.Model->transform().Children())
        if (child->gameObject().Name().rfind("NumberCanvas", 0) == 0) label = &child->gameObject();
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->transform().LocalPosition().x, 1.0f, 1e-5f);

    // The stack settles into its slots: stage 1 at 0.8, the nose at 1.6; the fuel bar shows 2 of 10.
    run.h().StepSeconds(1.5f);
    test::ExpectNear(stage->LocalPosition(), {0, 0.8f, 0}, 1e-3f);
    test::ExpectNear(r.rocketUp->LocalPosition(), {0, 1.6f, 0}, 1e-3f);
    EXPECT_NEAR(run.FuelFill(), 0.2f, 1e-4f);
    // The label lives 2 s, then goes back to its pool.
    run.h().StepSeconds(1.0f);
    EXPECT_FALSE(label->ActiveSelf());
}

TEST(CharacterControlStack, ThreePickUpsInOneFrameAddThreeStagesEachPulsed) {
    RocketRun run;
    run.Touch();
    PickUps(run, 3);
    CharacterControl& r = run.Rocket();
    EXPECT_EQ(Stages(run), 4);
    EXPECT_EQ(r.m_rocketFloorList.size(), 4u);
    // The pulse widens a stage (1.2, 1, 1.2) without making it taller.
    const Vec3 s = r.m_rocketFloorList[0]->LocalScale();
    EXPECT_GT(s.x, 1.0f);
    EXPECT_FLOAT_EQ(s.y, 1.0f);
    run.h().StepSeconds(1.5f);
    for (const Ref<Transform>& stage : r.m_rocketFloorList) test::ExpectNear(stage->LocalScale(), Vec3::One(), 1e-4f);
    test::ExpectNear(r.rocketUp->LocalScale(), Vec3::One(), 1e-4f);
}

TEST(CharacterControlStack, AWallKnocksOffAsManyStagesAsItIsHigh) {
    struct Case {
        const char* name;
        int stages;
        const char* columns;
        bool broken;
        int after;
    };
    const Case cases[] = {
        {"3 high against 3 stages breaks the rocket", 3, "[3]", true, 3},
        {"3 high against 4 stages leaves 1", 4, "[3]", false, 1},
        {"between two columns the higher one counts", 4, "[1, 2]", false, 2},
        {"a column of height 0 costs nothing", 2, "[0]", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // [1, 2] has its columns at x = -0.5 and 0.5: the rocket at 0 is in both bands.
        RocketRun run({.course = Wall(c.columns, 4)});
        run.Touch();
        PickUps(run, c.stages - 1);
        CharacterControl& r = run.Rocket();
        const Ref<Transform> bottom = r.rocketDown;
        ASSERT_TRUE(run.StepUntil(
            [&] { return !r.m_bIsUpdateFloor || !r.m_bIsEnable || run.observer->Count(GameEvenKey::GameFinish) > 0; },
            3));
        run.h().Step(2);
        EXPECT_EQ(run.observer->Finishes(), c.broken ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(r.m_bIsEnable, !c.broken);
        if (c.broken) continue;
        EXPECT_EQ(Stages(run), c.after);
        EXPECT_EQ(r.m_rocketFloorList.size(), static_cast<size_t>(c.after));
        const bool removed = c.after < c.stages;
        // The knocked-off stages stay at the wall, the bottom piece among them.
        EXPECT_EQ(bottom->Parent() == nullptr, removed);
    }
}

TEST(CharacterControlStack, AfterAWallHitTheLowestStageIsSwappedForAFreshBottomPiece) {
    RocketRun run({.course = Wall("[3]", 4)});
    run.Touch();
    PickUps(run, 3);
    CharacterControl& r = run.Rocket();
    ASSERT_TRUE(run.StepUntil([&] { return Stages(run) == 1; }, 3));
    const double hit = run.engine().time().GameTimePrecise();
    const Ref<Transform> middle = r.m_rocketFloorList[0];
    EXPECT_FALSE(r.m_bIsUpdateFloor);  // the stack hangs where it is...
    run.h().StepSeconds(0.25f);
    EXPECT_TRUE(r.m_bIsUpdateFloor);  // ...for 0.2 s, then drops into its slots
    run.h().StepSeconds(0.1f);        // 0.35 s: not swapped yet
    EXPECT_EQ(r.m_rocketFloorList[0], middle);
    EXPECT_EQ(r.Model->transform().Find("RocketDown"), nullptr);
    run.h().StepSeconds(0.15f);  // 0.5 s: shrinking while the new bottom grows
    Transform* fresh = r.Model->transform().Find("RocketDown");
    ASSERT_NE(fresh, nullptr);
    EXPECT_GT(fresh->LocalScale().x, 0.0f);
    EXPECT_LT(fresh->LocalScale().x, 1.0f);
    EXPECT_LT(middle->LocalScale().x, 1.0f);
    run.h().StepSeconds(0.2f);  // 0.7 s: done
    EXPECT_EQ(r.m_rocketFloorList[0].Get(), fresh);
    test::ExpectNear(fresh->LocalScale(), Vec3::One(), 1e-5f);
    EXPECT_FALSE(middle->gameObject().ActiveSelf());  // back in its pool, at full size again
    test::ExpectNear(middle->LocalScale(), Vec3::One(), 1e-5f);
    EXPECT_EQ(Stages(run), 1);
    EXPECT_GT(run.engine().time().GameTimePrecise() - hit, 0.6);
}

TEST(CharacterControlStack, AGrazeKeepsTheBottomPiece) {
    RocketRun run({.course = Wall("[0]", 4)});
    run.Touch();
    PickUps(run, 1);
    CharacterControl& r = run.Rocket();
    ASSERT_TRUE(run.StepUntil([&] { return !r.m_bIsUpdateFloor; }, 3));
    run.h().StepSeconds(1.0f);
    EXPECT_TRUE(r.m_bIsUpdateFloor);
    EXPECT_EQ(r.m_rocketFloorList[0], r.rocketDown);
    EXPECT_EQ(r.rocketDown->Parent(), &r.Model->transform());
    EXPECT_EQ(Stages(run), 2);
}

TEST(CharacterControlStack, AGearCostsTheLowestMiddleStageAndTheLastOneBreaksTheRocket) {
    {
        RocketRun run({.course = Trigger("ObstacleGear", 4)});
        run.Touch();
        PickUps(run, 2);
        CharacterControl& r = run.Rocket();
        const Ref<Transform> lowest = r.m_rocketFloorList[1];
        const Ref<Transform> top = r.m_rocketFloorList[2];
        ASSERT_TRUE(run.StepUntil([&] { return Stages(run) == 2; }, 3));
        EXPECT_EQ(r.m_rocketFloorList.size(), 2u);
        EXPECT_EQ(r.m_rocketFloorList[1], top);
        EXPECT_FALSE(lowest->gameObject().ActiveSelf());  // given back to its pool
        GameObject* hitEffect = run.Find("collide");
        ASSERT_NE(hitEffect, nullptr);
        EXPECT_TRUE(hitEffect->ActiveSelf());
        EXPECT_TRUE(run.observer->Finishes().empty());
    }
    {
        RocketRun run({.course = Trigger("ObstacleGear", 4)});
        run.Touch();
        CharacterControl& r = run.Rocket();
        ASSERT_TRUE(run.StepUntil([&] { return Stages(run) == 0; }, 3));
        EXPECT_EQ(r.m_rocketFloorList.size(), 1u);  // the bottom piece stays listed
        run.h().Step(3);
        EXPECT_EQ(run.observer->Finishes(), std::vector<bool>{false});
    }
}

TEST(CharacterControlStack, DangerousGroundWearsAStageEvery0_6Seconds) {
    // The rocket stops on the ground (a stop marker in its middle) and stays there.
    RocketRun run({.course = R"({"prefab": "Prefabs/DangerGround", "transform": {"position": [0, 0, 3]}}, )" +
                             Trigger("StopMove", 3, "Stop")});
    run.Touch();
    PickUps(run, 3);
    CharacterControl& r = run.Rocket();
    ASSERT_TRUE(run.StepUntil([&] { return r.destoryCanvas->ActiveSelf(); }, 3));
    const double entered = run.engine().time().GameTimePrecise();
    auto at = [&](double t) {
        run.h().StepSeconds(static_cast<float>(entered + t - run.engine().time().GameTimePrecise()));
    };
    at(0.1);
    GameObject* ripple = run.Find("WaterRipples");
    EXPECT_EQ(ripple, nullptr);  // the ripple comes 0.15 s after the entry
    at(0.25);
    ripple = run.Find("WaterRipples");
    ASSERT_NE(ripple, nullptr);
    EXPECT_NEAR(ripple->transform().Position().y, 0, 1e-6f);
    EXPECT_GT(r.destoryProgress->FillAmount(), 0.4f);  // the gauge empties over 0.6 s
    EXPECT_LT(r.destoryProgress->FillAmount(), 0.8f);
    at(0.55);
    EXPECT_EQ(Stages(run), 4);
    at(0.65);
    EXPECT_EQ(Stages(run), 3);
    at(1.15);
    EXPECT_EQ(Stages(run), 3);
    at(1.3);
    EXPECT_EQ(Stages(run), 2);  // 1.3 s on the ground cost 2 stages
    EXPECT_TRUE(r.destoryCanvas->ActiveSelf());
}

TEST(CharacterControlStack, LeavingDangerousGroundEarlyCostsNothingAndHidesTheGauge) {
    // Two patches 1.6 deep: the rocket (0.9 deep, 5 units/s) is on each for about 0.5 s.
    const std::string patch = R"({"prefab": "Prefabs/DangerGround", "transform": {"position": [0, 0, Z]},
                                  "components": [{"type": "BoxCollider", "size": [4, 0.5, 1.6]}]})";
    auto at = [&](const char* z) {
        std::string p = patch;
        p.replace(p.find('Z'), 1, z);
        return p;
    };
    RocketRun run({.course = at("3") + ", " + at("6.5")});
    run.Touch();
    PickUps(run, 2);
    CharacterControl& r = run.Rocket();
    ASSERT_TRUE(run.StepUntil([&] { return r.destoryCanvas->ActiveSelf(); }, 3));
    ASSERT_TRUE(run.StepUntil([&] { return !r.destoryCanvas->ActiveSelf(); }, 1));  // hidden soon after leaving
    EXPECT_EQ(Stages(run), 3);
    // The second patch starts a fresh 0.6 s cycle: again nothing is lost.
    ASSERT_TRUE(run.StepUntil([&] { return r.destoryCanvas->ActiveSelf(); }, 2));
    EXPECT_GT(r.destoryProgress->FillAmount(), 0.9f);
    ASSERT_TRUE(run.StepUntil([&] { return !r.destoryCanvas->ActiveSelf(); }, 1));
    EXPECT_EQ(Stages(run), 3);
}

TEST(CharacterControlFail, ABridgeBreaksTheRocketApartAndLaterContactsAreIgnored) {
    RocketRun run({.course = Trigger("ObstacleBridge", 4)});
    run.Touch();
    PickUps(run, 2);
    CharacterControl& r = run.Rocket();
    const int parts = r.Model->transform().ChildCount();
    ASSERT_TRUE(run.StepUntil([&] { return !r.m_bIsEnable; }, 3));
    run.h().Step(3);

    // Failure first, the camera's failure view second.
    std::vector<uint32_t> order;
    for (const auto& rec : run.observer->records)
        if (rec.key == GameEvenKey::GameFinish || rec.key == GameEvenKey::CameraFail) order.push_back(rec.key);
    EXPECT_EQ(order, (std::vector<uint32_t>{GameEvenKey::GameFinish, GameEvenKey::CameraFail}));
    EXPECT_EQ(run.observer->Finishes(), std::vector<bool>{false});
    // Every visible part flies off on its own body; the nose shows its broken look.
    EXPECT_EQ(r.Model->transform().ChildCount(), 0);
    EXPECT_GT(parts, 0);
    Transform* nose = r.rocketUp.Get();
    EXPECT_EQ(nose->Parent(), nullptr);
    EXPECT_NE(nose->gameObject().GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(nose->gameObject().GetComponent<SphereCollider>(), nullptr);
    EXPECT_TRUE(nose->GetChild(0)->gameObject().ActiveSelf());

    // The wreck stays put and asks nothing of the camera; a gear reaching it changes nothing.
    const Vec3 wreck = run.Position();
    const int pulls = run.observer->Count(GameEvenKey::CameraPushOrPull);
    GameObject& gear = run.h().Create("Gear");
    gear.SetTag("ObstacleGear");
    gear.transform().SetPosition(wreck + Vec3{0, 0.5f, 0});
    gear.AddComponent<BoxCollider>().SetTrigger(true);
    run.h().StepSeconds(1);
    test::ExpectNear(run.Position(), wreck);
    EXPECT_EQ(run.observer->Count(GameEvenKey::CameraPushOrPull), pulls);
    EXPECT_EQ(run.observer->Finishes(), std::vector<bool>{false});
}

TEST(CharacterControlMove, AStopMarkerHaltsTheRunWithoutAFinish) {
    RocketRun run({.course = Trigger("StopMove", 3)});
    run.Touch();
    CharacterControl& r = run.Rocket();
    ASSERT_TRUE(run.StepUntil([&] { return !r.m_bIsMoveForward; }, 3));
    const Vec3 stop = run.Position();
    run.Drag(300, 3);
    run.h().StepSeconds(2);
    test::ExpectNear(run.Position(), stop);
    EXPECT_TRUE(run.observer->Finishes().empty());
}

}  // namespace
}  // namespace apogee
