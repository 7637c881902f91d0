/*
 * Checks the launch pad: where the rocket stands, and how the two boosters join it. They rest
 * unlit under a common parent, which is also the stand position. AddRocketLR slides them in along
 * x over the given time and lights their flames after a fixed 0.8 s. Once the moves have ended,
 * the parent belongs to the rocket.
 */
#include "gameplay/target.h"

#include <gtest/gtest.h>

#include "pieces_fixture.h"

namespace apogee {
namespace {

// A booster's flame is its first child, and being active counts as lit.
bool FlameLit(Ref<Transform> booster) { return booster->GetChild(0)->gameObject().ActiveSelf(); }

TEST(Target, StandPositionIsTheBoosterPair) {
    test::PiecesHarness h;
    ASSERT_TRUE(h.Place(R"({"prefab": "Prefabs/Target", "transform": {"position": [0, 0, 20]}})"));
    h.Step();
    Target& target = h.Get<Target>("Target");
    ASSERT_NE(target.GetStandPosition(), nullptr);
    EXPECT_EQ(target.GetStandPosition(), target.rocketLR.Get());
    EXPECT_EQ(target.rocketL->Parent(), target.rocketLR.Get());
    EXPECT_EQ(target.rocketR->Parent(), target.rocketLR.Get());
    EXPECT_FALSE(FlameLit(target.rocketL));
    EXPECT_FALSE(FlameLit(target.rocketR));
    // The boosters stay at the pad unless called.
    const Vec3 left = target.rocketL->Position();
    h.StepSeconds(2);
    EXPECT_EQ(target.rocketL->Position(), left);
    EXPECT_FALSE(FlameLit(target.rocketL));
}

TEST(Target, BoostersComeToTheRocketJoinItAndLightAfterPointEightSeconds) {
    struct Case {
        const char* name;
        float duration;
    };
    // The flames follow the fixed 0.8 s, not the move's duration.
    for (const Case& c : {Case{"the arrival's 0.8 s", 0.8f}, Case{"a slower move", 1.6f}}) {
        SCOPED_TRACE(c.name);
        test::PiecesHarness h;
        ASSERT_TRUE(
            h.Place(R"({"prefab": "Prefabs/Target", "transform": {"position": [0, 0, 20]}}, {"name": "Rocket"})"));
        h.Step();
        Target& target = h.Get<Target>("Target");
        Transform& rocket = h.Get("Rocket").transform();
        rocket.SetPosition(target.GetStandPosition()->Position());  // stands on the pad at x = 0
        const float boosterY = target.rocketL->Position().y;

        target.AddRocketLR(rocket, c.duration);
        // Just before the flames are due, and before either move has ended. The bounds on x are
        // wide enough for both durations.
        h.StepSeconds(0.7f);
        EXPECT_FALSE(FlameLit(target.rocketL));
        EXPECT_FALSE(FlameLit(target.rocketR));
        EXPECT_NE(target.rocketLR->Parent(), &rocket);
        EXPECT_GT(target.rocketL->Position().x, -1.7f);  // on the way in
        EXPECT_LT(target.rocketL->Position().x, -0.8f);

        // The slower move still has 0.7 s to go here, yet its flames must already burn.
        h.StepSeconds(0.2f);  // 0.9 s
        EXPECT_TRUE(FlameLit(target.rocketL));
        EXPECT_TRUE(FlameLit(target.rocketR));

        h.StepSeconds(c.duration);  // both moves have ended
        EXPECT_FLOAT_EQ(target.rocketL->Position().x, -0.8f);
        EXPECT_FLOAT_EQ(target.rocketR->Position().x, 0.8f);
        EXPECT_FLOAT_EQ(target.rocketL->Position().y, boosterY);  // only x moves
        EXPECT_EQ(target.rocketLR->Parent(), &rocket);

        // From now on they ride with the rocket.
        rocket.SetPosition(rocket.Position() + Vec3{0, 10, 3});
        // No frame is stepped after the rocket moves, so the boosters follow purely as its
        // descendants.
        EXPECT_FLOAT_EQ(target.rocketL->Position().y, boosterY + 10);
        EXPECT_FLOAT_EQ(target.rocketR->Position().x, 0.8f);
    }
}

}  // namespace
}  // namespace apogee
