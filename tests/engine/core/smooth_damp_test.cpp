// Critically damped smoothing: the closed-form step against the frame rate, the still goal it
// never passes, the speed limit, time steps of zero, and the vector forms.

#include "engine/core/smooth_damp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace apogee {
namespace {

// The critically damped spring from rest at distance d: x(t) = d (1 + w t) e^(-w t), w = 2 / T.
float Expected(float from, float goal, float smoothTime, float t) {
    const float w = 2.0f / smoothTime;
    return goal + (from - goal) * (1 + w * t) * std::exp(-w * t);
}

TEST(SmoothDamp, LandsInTheSamePlaceAtEveryFrameRate) {
    struct Case {
        const char* name;
        float step;
        int frames;  // one second
    };
    const Case cases[] = {{"30 Hz", 1.0f / 30, 30},    {"60 Hz", 1.0f / 60, 60},    {"90 Hz", 1.0f / 90, 90},
                          {"120 Hz", 1.0f / 120, 120}, {"144 Hz", 1.0f / 144, 144}, {"one step", 1.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float x = 0, v = 0;
        for (int i = 1; i <= c.frames; ++i) {
            x = SmoothDamp(x, 10, v, 0.3f, kNoSpeedLimit, c.step);
            // Every frame is on the same curve, not only the last one.
            if (i * 3 == c.frames) {
                EXPECT_NEAR(x, Expected(0, 10, 0.3f, 1.0f / 3), 1e-3f);
            }
        }
        EXPECT_NEAR(x, Expected(0, 10, 0.3f, 1.0f), 1e-3f);
    }
}

TEST(SmoothDamp, ApproachesAStillGoalWithoutPassingIt) {
    for (float goal : {10.0f, -10.0f}) {
        SCOPED_TRACE(goal);
        float x = 0, v = 0, previous = 0;
        for (int i = 0; i < 300; ++i) {
            x = SmoothDamp(x, goal, v, 0.3f, kNoSpeedLimit, 1.0f / 60);
            EXPECT_LE(std::fabs(x), std::fabs(goal));              // never past the goal
            EXPECT_GE(std::fabs(x), std::fabs(previous) - 1e-6f);  // never back away from it
            previous = x;
        }
        EXPECT_NEAR(x, goal, 1e-3f);  // five seconds: there
    }
}

TEST(SmoothDamp, CarriedSpeedStopsAtTheGoalInsteadOfSwingingPast) {
    float x = 9.9f, v = 50;  // rushing at a goal just ahead
    x = SmoothDamp(x, 10, v, 0.3f, kNoSpeedLimit, 1.0f / 30);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(v, 0.0f);
    // Moving away from the goal, the spring turns it round rather than snapping it back.
    x = 0, v = -50;
    x = SmoothDamp(x, 10, v, 0.3f, kNoSpeedLimit, 1.0f / 60);
    EXPECT_LT(x, 0.0f);
}

TEST(SmoothDamp, MaximumSpeedCapsHowFastTheValueMoves) {
    struct Case {
        float maxSpeed;
        float step;
    };
    for (const Case c : {Case{2, 1.0f / 30}, Case{2, 1.0f / 144}, Case{5, 1.0f / 60}}) {
        SCOPED_TRACE(testing::Message() << c.maxSpeed << " at " << c.step);
        float x = 0, v = 0;
        for (long i = 0; i < std::lround(1.0f / c.step); ++i) {
            const float before = x;
            x = SmoothDamp(x, 100, v, 0.3f, c.maxSpeed, c.step);
            EXPECT_LE((x - before) / c.step, c.maxSpeed * 1.001f);
            EXPECT_LE(v, c.maxSpeed * 1.001f);
        }
        // After a second it travels close to the limit, and has gone less than a second's worth.
        EXPECT_GT(v, c.maxSpeed * 0.9f);
        EXPECT_GT(x, c.maxSpeed * 0.5f);
        EXPECT_LT(x, c.maxSpeed);
    }
    // A negative limit holds the value where it is.
    float x = 0, v = 0;
    x = SmoothDamp(x, 100, v, 0.3f, -1, 1.0f / 60);
    EXPECT_EQ(x, 0.0f);
}

TEST(SmoothDamp, AZeroOrNegativeTimeStepChangesNothing) {
    for (float step : {0.0f, -0.02f}) {
        SCOPED_TRACE(step);
        float v = 3;
        EXPECT_EQ(SmoothDamp(1.0f, 10.0f, v, 0.3f, kNoSpeedLimit, step), 1.0f);
        EXPECT_EQ(v, 3.0f);
        Vec3 vv{1, 2, 3};
        EXPECT_EQ(SmoothDamp(Vec3{1, 1, 1}, Vec3{5, 5, 5}, vv, 0.3f, 4, step), (Vec3{1, 1, 1}));
        EXPECT_EQ(vv, (Vec3{1, 2, 3}));
    }
}

TEST(SmoothDamp, AZeroSmoothingTimeSnapsToTheGoal) {
    float v = 0;
    const float x = SmoothDamp(0.0f, 10.0f, v, 0, kNoSpeedLimit, 1.0f / 60);
    EXPECT_NEAR(x, 10.0f, 1e-4f);
    EXPECT_TRUE(std::isfinite(v));
}

TEST(SmoothDamp, VectorsMoveAlongTheLineToTheGoalAndCapTheirSpeedByLength) {
    // Unlimited, from rest: the same as each axis on its own.
    Vec3 p{0, 0, 0}, v{};
    float x = 0, y = 0, vx = 0, vy = 0;
    for (int i = 0; i < 30; ++i) {
        p = SmoothDamp(p, Vec3{6, -8, 0}, v, 0.3f, kNoSpeedLimit, 1.0f / 60);
        x = SmoothDamp(x, 6, vx, 0.3f, kNoSpeedLimit, 1.0f / 60);
        y = SmoothDamp(y, -8, vy, 0.3f, kNoSpeedLimit, 1.0f / 60);
        EXPECT_NEAR(p.x, x, 1e-4f);
        EXPECT_NEAR(p.y, y, 1e-4f);
        EXPECT_NEAR(p.x * -8 - p.y * 6, 0.0f, 1e-3f);  // on the line to the goal
    }
    // Limited: the length of the speed is capped, not each axis.
    Vec2 q{0, 0}, w{};
    for (int i = 0; i < 120; ++i) {
        const Vec2 before = q;
        q = SmoothDamp(q, Vec2{30, 40}, w, 0.3f, 5, 1.0f / 60);
        EXPECT_LE((q - before).Length() * 60, 5 * 1.001f);
    }
    EXPECT_GT(w.Length(), 5 * 0.95f);
    EXPECT_NEAR(w.x / w.y, 0.75f, 1e-3f);
}

}  // namespace
}  // namespace apogee
