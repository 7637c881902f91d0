/*
 * Checks that tweens bring a Transform's position, rotation or scale to the wanted value on the
 * expected frame. A table pairs a function that starts a tween with one that reads the affected
 * property back, so a single test can step each row to just before its end and then over it. The
 * remaining tests run one or two tweens and sample them part-way or at the end, for easing, world
 * space, shared axes, the direction of a turn and repeatable shaking. Each case builds its own
 * harness, so no object, tween or seed carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// 1/60 has no exact float value, so thirty steps need not add up to exactly 0.5 s. The frame
// counts below still require a 0.5 s tween to end on step 30.
constexpr float kFrame = 1 / 60.0f;

// Each kind of tween, started on an object at (1, 2, 3) with no rotation and unit scale.
struct KindCase {
    const char* name;
    // Plain function pointers, so the lambdas in the table must not capture anything.
    Tween (*start)(Transform&);
    // Also compared with Euler in the test to choose between exact and near checks.
    Vec3 (*read)(const Transform&);
    Vec3 end;
    int frames;  // at 60 Hz, until the end value is written
};

Vec3 WorldPosition(const Transform& t) { return t.Position(); }
Vec3 LocalPosition(const Transform& t) { return t.LocalPosition(); }
Vec3 Euler(const Transform& t) { return t.EulerAngles(); }
Vec3 LocalScale(const Transform& t) { return t.LocalScale(); }

// For a timed row, frames is seconds times 60: 0.2 s gives 12. A new row needs an end value that
// differs from what is read one frame earlier, or the "still on its way" check fails.
const KindCase kKinds[] = {
    {"move",
     [](Transform& t) {
         return Tweens::Move(t, {4, 5, 6}, 0.5f);
     },
     WorldPosition,
     {4, 5, 6},
     30},
    {"move x", [](Transform& t) { return Tweens::MoveX(t, -0.8f, 0.8f); }, WorldPosition, {-0.8f, 2, 3}, 48},
    {"local move",
     [](Transform& t) {
         return Tweens::LocalMove(t, {-1, 0, 2}, 0.2f);
     },
     LocalPosition,
     {-1, 0, 2},
     12},
    {"local move at a speed",
     [](Transform& t) {
         return Tweens::LocalMove(t, {1, 2, 8}, 2.0f).SetSpeedBased();
     },
     LocalPosition,
     {1, 2, 8},
     150},  // 5 units at 2 per second
    {"rotate",
     [](Transform& t) {
         return Tweens::Rotate(t, {0, 90, 0}, 1.0f);
     },
     Euler,
     {0, 90, 0},
     60},
    {"rotate at a speed",
     [](Transform& t) {
         // With SetSpeedBased the last argument is a speed instead of a duration: 45 degrees at 90
         // per second take 0.5 s, so 30 frames.
         return Tweens::Rotate(t, {0, 0, 45}, 90.0f).SetSpeedBased();
     },
     Euler,
     {0, 0, 45},
     30},
    {"scale",
     [](Transform& t) {
         return Tweens::Scale(t, {1.2f, 1, 1.2f}, 0.2f);
     },
     LocalScale,
     {1.2f, 1, 1.2f},
     12},
    {"uniform scale",
     [](Transform& t) { return Tweens::Scale(t, 0.0f, 0.3f).SetEase(Ease::InOutExpo); },
     LocalScale,
     {0, 0, 0},
     18},
    {"shake",
     [](Transform& t) { return Tweens::ShakePosition(t, 0.5f, 0.3f, 20, 90, true); },
     LocalPosition,
     {1, 2, 3},
     30},
};

TEST(TweenKinds, EachReachesItsEndValueExactlyAndCallsBackOnce) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        test::Harness h;
        GameObject& go = h.Create("node");
        go.transform().SetPosition({1, 2, 3});
        int calls = 0;
        const Tween tween = c.start(go.transform()).OnComplete([&calls] { ++calls; });
        // Stops one frame short, at 29 of 30 for "move". A tween that ends too early fails the
        // next checks, and one that ends too late fails those after the following step.
        h.StepWith(kFrame, c.frames - 1);
        EXPECT_TRUE(tween.IsActive());
        EXPECT_EQ(calls, 0);
        // The shake ends where it began, so for that row this demands an offset that is still
        // there one frame before the end.
        EXPECT_NE(c.read(go.transform()), c.end) << "still on its way";
        h.StepWith(kFrame);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(calls, 1);
        const Vec3 v = c.read(go.transform());
        // Angles may differ by 0.001 degrees per axis; the other properties must compare equal to
        // the end value.
        if (c.read == Euler) {
            EXPECT_NEAR(v.x, c.end.x, 1e-3f);
            EXPECT_NEAR(v.y, c.end.y, 1e-3f);
            EXPECT_NEAR(v.z, c.end.z, 1e-3f);
        } else {
            EXPECT_EQ(v, c.end);
        }
        h.StepWith(kFrame, 30);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(h->Module<TweenManager>().ActiveCount(), 0);
    }
}

TEST(TweenKinds, EasesShapeTheWayThere) {
    struct Case {
        Ease ease;
        float shareAtHalfTime;
    };
    const Case cases[] = {{Ease::Linear, 0.5f}, {Ease::OutQuad, 0.75f}, {Ease::InQuad, 0.25f}, {Ease::InOutExpo, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        test::Harness h;
        GameObject& go = h.Create("node");
        Tweens::Move(go.transform(), {10, 0, 0}, 0.5f).SetEase(c.ease);
        // 15 frames are half of the 0.5 s, so OutQuad, 1 - (1 - 0.5)^2 = 0.75, should put x at
        // 7.5.
        h.StepWith(kFrame, 15);
        EXPECT_NEAR(go.transform().Position().x, 10 * c.shareAtHalfTime, 1e-4f);
    }
}

TEST(TweenKinds, DefaultEaseIsOutQuad) {
    test::Harness h;
    GameObject& go = h.Create("node");
    Tweens::Scale(go.transform(), {3, 3, 3}, 1.0f);
    h.StepWith(0.25f);
    // OutQuad at a quarter of the time is 1 - 0.75^2 = 0.4375, so the scale going from 1 to 3
    // reads 1.875. A linear tween would read 1.5.
    EXPECT_NEAR(go.transform().LocalScale().x, 1 + 2 * EaseValue(Ease::OutQuad, 0.25f), 1e-5f);
}

TEST(TweenKinds, MoveXLeavesTheOtherAxesToOthers) {
    test::Harness h;
    GameObject& go = h.Create("booster");
    Tweens::MoveX(go.transform(), 0.8f, 0.5f).SetEase(Ease::Linear);
    for (int i = 0; i < 30; ++i) {
        // Thirty moves of 0.1 add up to z = 3. A tween that wrote its starting z back each frame
        // would wipe them out.
        go.transform().Translate({0, 0, 0.1f});  // something else carries it forward
        h.StepWith(kFrame);
    }
    EXPECT_EQ(go.transform().Position().x, 0.8f);
    EXPECT_NEAR(go.transform().Position().z, 3.0f, 1e-4f);
}

TEST(TweenKinds, MoveAndRotateWorkInWorldSpaceUnderAParent) {
    test::Harness h;
    GameObject& parent = h.Create("rig");
    parent.transform().SetPosition({0, 10, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    GameObject& nose = h.Create("nose", &parent.transform());
    Tweens::Move(nose.transform(), {3, 4, 5}, 1.0f);
    // Read as local values, these targets would show up as a world yaw of 270 and, for the move
    // above, a world y of 14.
    Tweens::Rotate(nose.transform(), {0, 180, 0}, 1.0f);
    h.StepSeconds(1.0f);
    const Vec3 p = nose.transform().Position();
    EXPECT_NEAR(p.x, 3, 1e-4f);
    EXPECT_NEAR(p.y, 4, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
    EXPECT_NEAR(nose.transform().EulerAngles().y, 180, 1e-3f);
}

TEST(TweenKinds, RotateTakesTheShortWayRound) {
    test::Harness h;
    GameObject& go = h.Create("node");
    go.transform().SetEulerAngles({0, 350, 0});
    Tweens::Rotate(go.transform(), {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    h.StepWith(0.25f, 2);
    const float yaw = go.transform().EulerAngles().y;
    // Yaw may read just above 0 or just below 360, so the upper half is folded down: 359.9995
    // becomes -0.0005.
    EXPECT_NEAR(yaw < 180 ? yaw : yaw - 360, 0.0f, 1e-3f);  // through 0, not through 180
}

TEST(TweenKinds, ShakeStaysWithinItsStrengthFadesAndRepeatsWithTheSameSeed) {
    auto path = [](uint64_t seed) {
        test::Harness h;
        h->Module<TweenManager>().SetSeed(seed);
        GameObject& camera = h.Create("camera");
        Tweens::ShakePosition(camera.transform(), 1.0f, 0.5f, 20, 90, true).SetEase(Ease::Linear);
        std::vector<Vec3> out;
        for (int i = 0; i < 60; ++i) {
            h.StepWith(kFrame);
            out.push_back(camera.transform().LocalPosition());
        }
        return out;
    };
    const std::vector<Vec3> a = path(7);
    EXPECT_EQ(a, path(7));
    EXPECT_NE(a, path(8));
    float early = 0;  // largest swing in the first third
    float late = 0;   // and in the rest
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_LE(a[i].Length(), 0.5f + 1e-5f);
        // Frames 0 to 19 raise early, frames 20 to 59 raise late.
        float& largest = i < 20 ? early : late;
        largest = std::max(largest, a[i].Length());
    }
    EXPECT_GT(early, 0.3f);  // it really shakes
    EXPECT_LT(late, early);  // and fades
    // The 60th step completes the 1 s shake, which must leave the camera exactly at its starting
    // point.
    EXPECT_EQ(a.back(), (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace apogee
