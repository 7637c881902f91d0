#include "gameplay/character_control.h"

#include <gtest/gtest.h>

#include "character_control_test.h"

namespace apogee {
namespace {

using test::RocketRun;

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
    run.h().Step(30);
    test::ExpectNear(run.Position(), {0, 0, 0});
    run.Touch();
    EXPECT_TRUE(r.m_bIsMoveForward);
    for (const auto& line : run.h().Log()) ADD_FAILURE() << line.text;
}

}  // namespace
}  // namespace apogee
