// ObstacleGear and ObstacleBridge share one shuttle; both are checked through their prefabs.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/obstacle_bridge.h"
#include "gameplay/obstacle_gear.h"
#include "pieces_fixture.h"

namespace apogee {
namespace {

// 1/64 s is exact in binary, so leg times that are whole numbers of frames end exactly.
constexpr float kStep = 1.0f / 64.0f;

struct Shuttle {
    const char* prefab;
    const char* type;
    const char* partField;
};
const Shuttle kShuttles[] = {{"Prefabs/Gear", "ObstacleGear", "gear"}, {"Prefabs/Bridge", "ObstacleBridge", "bridge"}};

Transform& PartOf(test::PiecesHarness& h, const Shuttle& s) {
    GameObject& root = h.Get(std::string(s.prefab).substr(8));
    if (auto* g = root.GetComponent<ObstacleGear>()) return *g->gear;
    return *root.GetComponent<ObstacleBridge>()->bridge;
}

std::string Placed(const Shuttle& s, const std::string& values) {
    return std::string(R"({"prefab": ")") + s.prefab + R"(", "components": [{"type": ")" + s.type + R"(", )" + values +
           "}]}";
}

TEST(Shuttle, MovesAtConstantSpeedToPointOneThenBackAndForthWithThePeriodOfItsPath) {
    for (const Shuttle& s : kShuttles) {
        SCOPED_TRACE(s.type);
        test::PiecesHarness h(kStep);
        // The part starts at x = 0: 0.75 s to point1, then 1.5 s per leg, a period of 3 s.
        ASSERT_TRUE(h.Place(Placed(s, R"("point1": [-1.5, 0.5, 0], "point2": [1.5, 0.5, 0], "Speed": 2)")));
        Transform& part = PartOf(h, s);
        part.SetLocalPosition({0, 0.5f, 0});
        const float perStep = 2 * kStep;

        // The routine steps once when it starts and once at the end of every frame.
        h.Step();
        EXPECT_FLOAT_EQ(part.LocalPosition().x, -2 * perStep);
        h.Step();
        EXPECT_FLOAT_EQ(part.LocalPosition().x, -3 * perStep);
        h.Step(45);  // 48 steps of 0.75 / 48 s: at point1
        EXPECT_EQ(part.LocalPosition(), (Vec3{-1.5f, 0.5f, 0}));

        struct Sample {
            int frames;  // after the arrival at point1
            float x;
        };
        // Each leg takes whole frames and the next begins in the frame after the arrival.
        const Sample samples[] = {{1, -1.5f + perStep}, {48, 0},     {96, 1.5f},  {97, 1.5f - perStep},
                                  {192, -1.5f},         {288, 1.5f}, {384, -1.5f}};
        int at = 0;
        for (const Sample& sample : samples) {
            h.Step(sample.frames - at);
            at = sample.frames;
            EXPECT_NEAR(part.LocalPosition().x, sample.x, 1e-5f) << "frame " << sample.frames;
            EXPECT_FLOAT_EQ(part.LocalPosition().y, 0.5f);
        }
    }
}

TEST(Shuttle, ALegOfNoLengthIsSkippedInTheSameFrame) {
    for (const Shuttle& s : kShuttles) {
        SCOPED_TRACE(s.type);
        test::PiecesHarness h(kStep);
        ASSERT_TRUE(h.Place(Placed(s, R"("point1": [-1, 0, 0], "point2": [1, 0, 0], "Speed": 2)")));
        Transform& part = PartOf(h, s);
        part.SetLocalPosition({-1, 0, 0});  // already at point1
        h.Step();
        EXPECT_FLOAT_EQ(part.LocalPosition().x, -1 + 2 * 2 * kStep);  // heading for point2 at once
    }
}

TEST(Shuttle, APathWithBothEndsWhereThePartStandsKeepsTheFrameGoing) {
    for (const Shuttle& s : kShuttles) {
        SCOPED_TRACE(s.type);
        test::PiecesHarness h(kStep);
        ASSERT_TRUE(h.Place(Placed(s, R"("point1": [0, 0, 0], "point2": [0, 0, 0], "Speed": 0)")));
        Transform& part = PartOf(h, s);
        part.SetLocalPosition({0, 0, 0});
        h.Step(10);  // returns: the routine waits a frame when both legs take no time
        EXPECT_EQ(part.LocalPosition(), (Vec3{0, 0, 0}));
        EXPECT_EQ(h->time().FrameCount(), 10u);
    }
}

TEST(Shuttle, StopsWhenItsObjectIsDeactivated) {
    for (const Shuttle& s : kShuttles) {
        SCOPED_TRACE(s.type);
        test::PiecesHarness h(kStep);
        ASSERT_TRUE(h.Place(Placed(s, R"("point1": [-1.5, 0, 0], "point2": [1.5, 0, 0], "Speed": 2)")));
        Transform& part = PartOf(h, s);
        h.Step(10);
        GameObject& root = h.Get(std::string(s.prefab).substr(8));
        root.SetActive(false);
        const Vec3 stopped = part.LocalPosition();
        h.Step(20);
        EXPECT_EQ(part.LocalPosition(), stopped);
    }
}

}  // namespace
}  // namespace apogee
