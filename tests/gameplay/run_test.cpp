// Whole runs from the first touch to the finish: how high the launch carries k stages, and
// whether a planet just below or just above that height is reached.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_control_test.h"
#include "gameplay/character_control.h"

namespace apogee {
namespace {

using test::RocketRun;

constexpr int kRate = 60;
constexpr double kDt = 1.0 / kRate;
constexpr float kPadZ = 4;
constexpr float kStandZ = kPadZ + 5.5f;

// The climb from lift-off to rest, frame by frame at 60 Hz, from the launch's rules: each frame
// the rocket first moves by its speed, then gains the acceleration while the burn flag is on;
// a change the launch makes in a frame counts from the next one. Lift-off at 1 s after the
// launch, speed gain at 8 u/s^2 for 1 s, coasting until 4 s, boosters off and 0.5 s more, then
// 0.6 s of gain at 6.4 u/s^2 for each stage, 1 s of the nose's flame without gain, and a linear
// slow-down to rest over 1 s (the slow-down's timer sets the speed before the rocket moves).
double ClimbHeight(int stages) {
    const int coastFrom = 1 * kRate;                          // frames after lift-off
    const int burnFrom = 3 * kRate + kRate / 2;               // 4.5 s after the launch
    const int burnTo = burnFrom + stages * (kRate * 6 / 10);  // 0.6 s per stage
    const int slowFrom = burnTo + kRate;                      // after the nose's flame
    double y = 0, v = 0, a = 8, slowStart = 0;
    bool gain = true;
    for (int f = 1; f <= slowFrom + kRate; ++f) {
        if (f > slowFrom) v = (1.0 - static_cast<double>(f - slowFrom) / kRate) * slowStart;
        y += v * kDt;
        if (gain) v += a * kDt;
        if (f == coastFrom) gain = false;
        if (f == burnFrom) {
            a *= 0.8;
            gain = true;
        }
        if (f == burnTo) gain = false;
        if (f == slowFrom) slowStart = v;
    }
    return y;
}

std::string Course(float planetY) {
    return R"({"prefab": "Prefabs/Target", "name": "Target", "transform": {"position": [0, 0, )" +
           std::to_string(kPadZ) +
           R"(]}}, {"prefab": "Prefabs/Planet", "name": "Planet", "transform": {"position": [0, )" +
           std::to_string(planetY) + ", " + std::to_string(kStandZ) + "]}}";
}

struct Outcome {
    double liftOffY = 0;
    double topY = 0;
    bool landed = false;
    std::vector<bool> finishes;
};

// Plays a run with `stages` stages to its finish (and 2 s beyond) with the planet at planetY.
Outcome Play(int stages, float planetY) {
    RocketRun run({.course = Course(planetY), .frameStep = static_cast<float>(kDt)});
    run.Touch();
    for (int i = 1; i < stages; ++i) LogicNodeMgr::Instance()->SendEvent(GameEvenKey::PlayerPickUp);
    CharacterControl& r = run.Rocket();
    Outcome out;
    EXPECT_TRUE(run.StepUntil([&] { return r.m_bIsMoveUp; }, 8));
    out.liftOffY = run.Position().y;
    EXPECT_TRUE(run.StepUntil([&] { return run.observer->Count(GameEvenKey::GameFinish) > 0; }, 20));
    run.h().StepSeconds(2);
    out.topY = run.Position().y;
    out.landed = run.observer->Count(GameEvenKey::CameraFollowReset) > 0;
    out.finishes = run.observer->Finishes();
    if (!out.landed) {
        EXPECT_EQ(r.m_iCurRocketFloorCount, 0);  // every stage burnt
    }
    return out;
}

TEST(Run, TheLaunchCarriesEachStackToItsHeightAndAPlanetWithinItIsLandedOn) {
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(std::to_string(k) + " stages");
        const double climb = ClimbHeight(k);
        // The nose's planet sensor reaches 1.15 + 0.8 k above the rocket's origin; the planet's
        // trigger is a sphere of radius 4 around its origin.
        const double reach = 1.15 + 0.8 * k;
        const double padY = 0.1;  // the booster pair's height, where the rocket stands
        const auto above = static_cast<float>(padY + climb + reach + 4 + 0.3);
        const auto below = static_cast<float>(padY + climb + reach + 4 - 0.3);

        const Outcome high = Play(k, above);
        EXPECT_NEAR(high.liftOffY, padY, 1e-4);
        EXPECT_NEAR(high.topY - high.liftOffY, climb, 0.02) << "climb from lift-off";
        EXPECT_FALSE(high.landed);
        EXPECT_EQ(high.finishes, std::vector<bool>{true});  // burnt out below the planet: a success

        const Outcome low = Play(k, below);
        EXPECT_TRUE(low.landed);
        EXPECT_EQ(low.finishes, std::vector<bool>{true});
        EXPECT_LE(low.topY - low.liftOffY, climb + 1e-3);
    }
    // The continuous-time figure for a full stack, for orientation: 187.2 units by the end of
    // the burn, then the nose's flame and the slow-down at 46.4 units per second.
    EXPECT_NEAR(ClimbHeight(10), 187.2 + 46.4 + 46.4 / 2, 1.5);
}

}  // namespace
}  // namespace apogee
