// The end of the course: the arrival at the launch pad, the side boosters, the launch with its
// stage burn, the landing on the planet and the burn-out below it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_control_test.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/character_control.h"
#include "gameplay/target.h"

namespace apogee {
namespace {

using test::RocketRun;

constexpr float kPadZ = 4;
constexpr float kStandZ = kPadZ + 5.5f;  // the Target prefab's booster pair, where the rocket stands

void PickUps(RocketRun& run, int count) {
    for (int i = 0; i < count; ++i) LogicNodeMgr::Instance()->SendEvent(GameEvenKey::PlayerPickUp);
    run.h().Step(3);
}

std::string Pad() {
    return R"({"prefab": "Prefabs/Target", "name": "Target", "transform": {"position": [0, 0, )" +
           std::to_string(kPadZ) + "]}}";
}

std::string PlanetAt(float y) {
    return R"({"prefab": "Prefabs/Planet", "name": "Planet", "transform": {"position": [0, )" + std::to_string(y) +
           ", " + std::to_string(kStandZ) + "]}}";
}

double Now(RocketRun& run) { return run.engine().time().GameTimePrecise(); }

// Starts a run from x = 1.5 with `stages` stages and steps to the end of the centring.
struct Arrival {
    explicit Arrival(int stages, const std::string& extra = {})
        : run({.rocketTransform = R"({"position": [1.5, 0, 0]})", .course = Pad() + extra}) {
        run.Touch();
        PickUps(run, stages - 1);
        CharacterControl& r = run.Rocket();
        EXPECT_TRUE(run.StepUntil([&] { return !r.m_bIsMoveHorizontal; }, 3));  // the pad's trigger
        contact = Now(run);
        run.Drag(-400, 3);  // steering is off from the contact on
        EXPECT_TRUE(run.StepUntil([&] { return !r.m_bIsMoveForward; }, 2));
        centred = Now(run);
    }
    RocketRun run;
    double contact = 0;
    double centred = 0;
};

TEST(CharacterControlLaunch, ArrivalCentresTheRocketAndSixStagesTakeTheBoosters) {
    struct Case {
        int stages;
        bool boosters;
        double launchAfter;  // seconds from the end of the centring
    };
    const Case cases[] = {{5, false, 1.0}, {6, true, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stages) + " stages");
        Arrival a(c.stages);
        RocketRun& run = a.run;
        CharacterControl& r = run.Rocket();
        EXPECT_NEAR(a.centred - a.contact, 1.0, 0.05);
        EXPECT_FLOAT_EQ(run.Position().x, 0.0f);  // exactly on the centre line, whatever the drag
        EXPECT_FALSE(r.m_bIsUpdateFloor);
        run.h().Step(2);
        EXPECT_EQ(run.observer->Count(GameEvenKey::CameraSuccess), 1);
        Target* target = run.Find("Target")->GetComponent<Target>();
        EXPECT_EQ(r.rocketLR.Get(), target->rocketLR.Get());

        ASSERT_TRUE(run.StepUntil([&] { return r.launchEffect->ActiveSelf(); }, 3));
        EXPECT_NEAR(Now(run) - a.centred, c.launchAfter, 0.05);
        test::ExpectNear(run.Position(), target->rocketLR->Position(), 1e-3f);  // on the stand
        EXPECT_EQ(r.rocketLR->Parent() == &r.transform(), c.boosters);
        EXPECT_TRUE(r.m_rigidbody->IsKinematic());
        EXPECT_FALSE(r.gameObject().GetComponent<Collider>()->Enabled());
    }
}

TEST(CharacterControlLaunch, EachStageBurnsThenDropsAndTheBurntOutRocketHovers) {
    Arrival a(2);
    RocketRun& run = a.run;
    CharacterControl& r = run.Rocket();
    ASSERT_TRUE(run.StepUntil([&] { return r.launchEffect->ActiveSelf(); }, 3));
    const double launch = Now(run);
    const float padY = run.Position().y;
    auto at = [&](double t) { run.h().StepSeconds(static_cast<float>(launch + t - Now(run))); };
    const Ref<Transform> stage0 = r.m_rocketFloorList[0];
    const Ref<Transform> stage1 = r.m_rocketFloorList[1];

    const int taps = run.HapticTaps();
    at(0.9);
    EXPECT_FLOAT_EQ(run.Position().y, padY);     // the pad shakes, the rocket waits
    EXPECT_NEAR(run.HapticTaps() - taps, 8, 1);  // a light tap every 0.1 s
    at(1.5);
    EXPECT_GT(run.Position().y, padY);  // lift-off at 1 s
    const float x = run.Position().x;
    run.Drag(300, 3);  // no steering until 1 s after lift-off
    EXPECT_FLOAT_EQ(run.Position().x, x);
    at(2.1);
    EXPECT_EQ(r.rocketUp->Parent(), r.cameraFollowTarget->Parent());  // the camera's point moves up to the nose
    run.Drag(135, 3);
    EXPECT_NEAR(run.Position().x, x + 1, 1e-4f);

    at(4.05);  // the boosters left on the pad come off and drop
    Target* target = run.Find("Target")->GetComponent<Target>();
    EXPECT_EQ(target->rocketL->Parent(), nullptr);
    EXPECT_NE(target->rocketL->gameObject().GetComponent<Rigidbody>(), nullptr);
    EXPECT_FALSE(r.speedLine->ActiveSelf());
    at(4.55);  // the burn: speed lines on, smoke off
    EXPECT_TRUE(r.speedLine->ActiveSelf());
    EXPECT_FALSE(r.smokeTail->ActiveSelf());
    EXPECT_EQ(stage0->Parent(), &r.Model->transform());
    at(5.15);  // the bottom stage has burnt 0.6 s and drops away
    EXPECT_EQ(stage0->Parent(), nullptr);
    EXPECT_NE(stage0->gameObject().GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(r.m_iCurRocketFloorCount, 1);
    EXPECT_EQ(stage1->Parent(), &r.Model->transform());
    at(5.75);
    EXPECT_EQ(stage1->Parent(), nullptr);
    EXPECT_EQ(r.m_iCurRocketFloorCount, 0);
    run.h().StepSeconds(0.5f);
    EXPECT_NEAR(run.FuelFill(), 0.0f, 1e-4f);
    EXPECT_TRUE(r.launchEffect->ActiveSelf());  // the nose's own flame for 1 s
    EXPECT_TRUE(run.observer->Finishes().empty());

    at(7.65);  // burnt out: slowed to rest, success, and the rocket hovers
    EXPECT_TRUE(run.observer->Finishes().empty());
    at(7.85);
    EXPECT_EQ(run.observer->Finishes(), std::vector<bool>{true});
    EXPECT_FALSE(r.launchEffect->ActiveSelf());
    EXPECT_FALSE(r.speedLine->ActiveSelf());
    EXPECT_NEAR(r.m_fUpMoveSpeed, 0.0f, 1e-4f);
    const float top = run.Position().y;
    const int reports = run.observer->Count(GameEvenKey::ShowLaunchScene);
    run.h().StepSeconds(1);
    EXPECT_NEAR(run.Position().y, top, 1e-4f);
    EXPECT_GT(run.observer->Count(GameEvenKey::ShowLaunchScene), reports + 50);  // still every frame, at rest
    EXPECT_EQ(run.observer->Finishes(), std::vector<bool>{true});
}

TEST(CharacterControlLaunch, APlanetInReachIsLandedOnAndSuccessComesAfterTheGlide) {
    // With 3 stages the rocket is about 24 units up when its burn starts: the planet's lowest
    // point at 28 is met during the burn.
    Arrival a(3, ", " + PlanetAt(32));
    RocketRun& run = a.run;
    CharacterControl& r = run.Rocket();
    ASSERT_TRUE(run.StepUntil([&] { return run.observer->Count(GameEvenKey::CameraFollowReset) > 0; }, 12));
    const double landed = Now(run);
    const auto reset = run.observer->Of(GameEvenKey::CameraFollowReset).front();
    EXPECT_EQ(reset.param1.AsNode(), r.rocketUp.Get());
    EXPECT_FALSE(reset.param2.AsBool());
    EXPECT_FALSE(r.m_bIsMoveUp);
    EXPECT_FALSE(r.speedLine->ActiveSelf());
    for (const Ref<Transform>& stage : r.m_rocketFloorList) EXPECT_EQ(stage->Parent(), nullptr);
    EXPECT_TRUE(run.observer->Finishes().empty());

    Transform* land = run.Find("Planet")->transform().Find("LandingSite/LandPoint");
    ASSERT_NE(land, nullptr);
    run.h().StepSeconds(0.9f);
    EXPECT_TRUE(run.observer->Finishes().empty());  // success only once the nose has come to rest
    ASSERT_TRUE(run.StepUntil([&] { return !run.observer->Finishes().empty(); }, 1));
    EXPECT_NEAR(Now(run) - landed, 1.0, 0.1);
    EXPECT_EQ(run.observer->Finishes(), std::vector<bool>{true});
    test::ExpectNear(r.rocketUp->Position(), land->Position(), 1e-3f);
    const float y = run.Position().y;
    run.h().StepSeconds(2);
    EXPECT_NEAR(run.Position().y, y, 1e-4f);  // the climb stopped at the contact
    EXPECT_TRUE(run.Find("Planet")->transform().Find("LandingSite/Celebration")->gameObject().ActiveSelf());
    EXPECT_EQ(run.observer->Finishes(), std::vector<bool>{true});
}

TEST(CharacterControlLaunch, ARocketBrokenWhileCentringNeverLaunches) {
    // A bridge just past the pad's trigger: the rocket still runs forward while it centres.
    const std::string bridge = R"(, {"name": "Bridge", "tag": "ObstacleBridge", "transform": {"position": [0, 0.5, 6]},
                                    "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 1, 0.2]}]})";
    RocketRun run({.rocketTransform = R"({"position": [1.5, 0, 0]})", .course = Pad() + bridge});
    run.Touch();
    CharacterControl& r = run.Rocket();
    ASSERT_TRUE(run.StepUntil([&] { return !r.m_bIsEnable; }, 4));
    EXPECT_TRUE(r.m_bIsMoveUp == false && r.IsRunOver());
    run.h().StepSeconds(8);
    EXPECT_FALSE(r.launchEffect->ActiveSelf());
    EXPECT_FALSE(r.m_bIsMoveUp);
    EXPECT_EQ(run.observer->Count(GameEvenKey::CameraSuccess), 0);
    EXPECT_EQ(run.observer->Finishes(), std::vector<bool>{false});  // the failure, and no success after it
}

}  // namespace
}  // namespace apogee
