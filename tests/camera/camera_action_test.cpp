// Scripted moves of a node: the refusal before initialisation, delays and durations (zero
// included) frame by frame with the callback, the roll held at zero, angles as plain numbers,
// and overlapping moves.

#include "camera/camera_action.h"

#include <gtest/gtest.h>

#include "camera/camera_rig_scene.h"

namespace apogee::test {
namespace {

// Frames of 1/8 s: every time in these tests is exact in binary.
constexpr float kStep = 0.125f;

class CameraActionTest : public ::testing::Test {
protected:
    CameraActionTest() {
        action = &h.Create("ShowPoint").AddComponent<CameraAction>();
        h.Step();
    }
    Transform& node() { return action->transform(); }
    CallBack<> CountDone() {
        CallBack<> cb;
        cb += CallBackItem<>::From([this] { ++done; });
        return cb;
    }

    Harness h{{.frameStep = kStep}};
    CameraAction* action = nullptr;
    int done = 0;
};

TEST_F(CameraActionTest, MovesAreRefusedUntilItIsInitialised) {
    node().SetLocalPosition({1, 2, 3});
    action->ShowCameraAniamtion({8, 0, 0}, {10, 0, 0}, 0.5f, 0, CountDone());
    EXPECT_EQ(h.CountLine("CameraAction::ShowCameraAniamtion-> m_bIsInit is False"), 1);
    EXPECT_EQ(action->m_vLastPosition, Vec3{});
    EXPECT_EQ(action->m_vLastAngleXYZ, Vec3{});
    h.Step(10);
    EXPECT_EQ(node().LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(done, 0);

    action->Initialization({1, 2, 3}, {0, 0, 0});
    EXPECT_TRUE(action->m_bIsInit);
    action->ShowCameraAniamtion({8, 0, 0}, 0.5f, 0, CountDone());
    h.Step(6);
    EXPECT_EQ(node().LocalPosition(), (Vec3{8, 0, 0}));
    EXPECT_EQ(done, 1);
}

TEST_F(CameraActionTest, AMoveWaitsItsDelayThenReachesTheTargetExactlyAndCallsBackOnce) {
    struct Case {
        float duration;
        float delay;
        int firstMoveFrame;  // frames after the request
        int callbackFrame;
    };
    // A move asked for between frames first steps in the next frame's routine step (a delay of
    // 0 included); it writes t = 1 in the frame its timer reaches the duration and calls back
    // in the step after, when its loop sees the time is up.
    const Case cases[] = {
        {0, 0, 1, 1},
        {0.5f, 0, 1, 5},
        {0.5f, 0.25f, 2, 6},
        {0, 0.25f, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << " delay " << c.delay);
        Harness local{{.frameStep = kStep}};
        CameraAction& a = local.Create("ShowPoint").AddComponent<CameraAction>();
        local.Step();
        a.Initialization({0, 0, 0}, {0, 0, 0});
        int calls = 0;
        CallBack<> cb;
        cb += CallBackItem<>::From([&] { ++calls; });
        a.ShowCameraAniamtion({8, 0, 0}, {20, 40, 0}, c.duration, c.delay, cb);
        EXPECT_EQ(a.m_vLastPosition, (Vec3{8, 0, 0}));  // at once, before the move runs
        for (int frame = 1; frame <= c.callbackFrame + 4; ++frame) {
            local.Step();
            const float x = a.transform().LocalPosition().x;
            if (frame < c.firstMoveFrame) {
                EXPECT_EQ(x, 0.0f) << "frame " << frame;
            } else if (frame == c.firstMoveFrame) {
                const float t = c.duration > 0 ? kStep / c.duration : 1.0f;
                EXPECT_FLOAT_EQ(x, 8 * t) << "frame " << frame;
                ExpectPose(a.transform(), {8 * t, 0, 0}, {20 * t, 40 * t, 0});
            }
            EXPECT_EQ(calls, frame >= c.callbackFrame ? 1 : 0) << "frame " << frame;
        }
        EXPECT_EQ(a.transform().LocalPosition(), (Vec3{8, 0, 0}));
        ExpectPose(a.transform(), {8, 0, 0}, {20, 40, 0});
        EXPECT_EQ(local->scheduler().RunningCount(), 0u);
    }
}

TEST_F(CameraActionTest, TheRollIsAlwaysZeroAndAnglesTurnAsPlainNumbers) {
    action->Initialization({0, 0, 0}, {0, -15, 45});
    action->ShowCameraAniamtion({0, 0, 0}, {10, 20, 30}, 0.5f, 0);
    h.Step();
    EXPECT_NEAR(node().LocalEulerAngles().z, 0.0f, 1e-3f);  // roll 0 from the first step
    h.Step(5);
    ExpectPose(node(), {0, 0, 0}, {10, 20, 0});

    // From yaw -15 to yaw 345 is a whole turn of numbers, not standing still.
    action->Initialization({0, 0, 0}, {0, -15, 0});
    action->ShowCameraAniamtion({0, 0, 0}, {0, 345, 0}, 1.0f, 0);
    h.Step(2);  // a quarter: -15 + 90
    ExpectPose(node(), {0, 0, 0}, {0, 75, 0});
    h.Step(2);  // half way round
    ExpectPose(node(), {0, 0, 0}, {0, 165, 0});
    h.Step(6);
    ExpectPose(node(), {0, 0, 0}, {0, 345, 0});
}

TEST_F(CameraActionTest, OverlappingMovesBothRunAndTheLastAskedEndsLast) {
    action->Initialization({0, 0, 0}, {0, 0, 0});
    // Equal durations, asked in the same frame: the second runs from the first's target and
    // writes after it every frame, so its pose is the one seen, to the end.
    action->ShowCameraAniamtion({4, 0, 0}, 0.5f, 0, CountDone());
    action->ShowCameraAniamtion({4, 8, 0}, 0.5f, 0, CountDone());
    EXPECT_EQ(action->m_vLastPosition, (Vec3{4, 8, 0}));
    h.Step();
    ExpectNear(node().LocalPosition(), {4, 2, 0});  // a quarter of the way from (4, 0, 0)
    h.Step(5);
    EXPECT_EQ(node().LocalPosition(), (Vec3{4, 8, 0}));
    EXPECT_EQ(done, 2);

    // A longer move asked first outlives a shorter one asked later: its end pose is the last.
    action->ShowCameraAniamtion({0, 0, 0}, 1.0f, 0);
    action->ShowCameraAniamtion({2, 2, 2}, 0.25f, 0);
    h.Step(3);
    EXPECT_EQ(node().LocalPosition(), (Vec3{2, 2, 2}));  // the short one has just ended
    h.Step();
    EXPECT_NE(node().LocalPosition(), (Vec3{2, 2, 2}));  // the first is writing again
    h.Step(6);
    EXPECT_EQ(node().LocalPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(h->scheduler().RunningCount(), 0u);
}

TEST_F(CameraActionTest, AMoveEndsWithItsNode) {
    action->Initialization({0, 0, 0}, {0, 0, 0});
    action->ShowCameraAniamtion({8, 0, 0}, 0.5f, 0, CountDone());
    h.Step();
    node().gameObject().SetActive(false);
    h.Step(8);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(h->scheduler().RunningCount(), 0u);
}

}  // namespace
}  // namespace apogee::test
