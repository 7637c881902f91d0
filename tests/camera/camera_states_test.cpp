// The four camera states through the rig: the show point's pose after each state's move, the
// pull-back by the stack in the run and during the launch, requests overlapping in time, the
// launch sequence's timing, and the rig following the nose after a landing.

#include <gtest/gtest.h>

#include "camera/camera_action.h"
#include "camera/camera_gaming_state.h"
#include "camera/camera_rig_scene.h"
#include "camera/camera_success_state.h"
#include "engine/render/camera.h"

namespace apogee::test {
namespace {

using Key = GameEvenKey;

constexpr Vec3 kRunPosition{3.56f, 2.49f, -3.82f};
constexpr Vec3 kRunAngle{25, -15, 0};
constexpr Vec3 kSuccessPosition{0, -2, -2.3f};
constexpr Vec3 kSuccessAngle{5, 0, 0};
constexpr Vec3 kLaunchPosition{0, -16, 0.5f};
constexpr Vec3 kLaunchAngle{-65, 0, 0};

// The view direction of a show point posed at `angles` under the (unrotated) rig.
Vec3 ForwardAt(Vec3 angles) { return Quat::Euler(angles) * Vec3::Forward(); }

// The pull distance the rocket sends for a stack: 0.5 per stage.
float PullFor(int stages) { return 5.0f * static_cast<float>(stages) / 10.0f; }

CameraAction& ActionOf(RigScene& s) { return *s.show->gameObject().GetComponent<CameraAction>(); }

TEST(CameraStates, EachStateLeavesTheShowPointAtItsPose) {
    struct Case {
        const char* name;
        uint32_t key;  // the event that enters the state
        float seconds;
        Vec3 position;
        Vec3 angle;
    };
    const Case cases[] = {
        {"gaming", Key::CameraGaming, 1, kRunPosition, kRunAngle},
        {"success, first pose", Key::CameraSuccess, 1, kSuccessPosition, kSuccessAngle},
        {"success, second pose", Key::CameraSuccess, 6.5f, kLaunchPosition, kLaunchAngle},
        {"fail", Key::CameraFail, 7, kRunPosition - ForwardAt(kRunAngle) * PullFor(3), kRunAngle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigScene s;
        s.Init();
        ExpectPose(*s.show, kRunPosition, kRunAngle);  // the start pose, at once
        s.Send(Key::CameraGaming, 0.0f);
        s.Send(Key::CameraPushOrPull, PullFor(3));
        s.Deliver();
        s.h.StepSeconds(1);
        if (c.key == Key::CameraGaming) {
            s.Send(Key::CameraGaming, 0.5f);  // already current: only a warning
            s.Deliver();
            EXPECT_TRUE(s.h.HasLine("StateMachine::SwitchState->iNewStateID 1 == iOldStateID"));
            s.Send(Key::CameraPushOrPull, 0.0f);
        } else {
            s.Send(c.key);
        }
        s.Deliver();
        s.h.StepSeconds(c.seconds);
        ExpectPose(*s.show, c.position, c.angle);
    }
}

TEST(CameraStates, GamingWithoutADurationTakesHalfASecond) {
    struct Case {
        EventParam duration;
        float seconds;
    };
    for (const Case& c : {Case{{}, 0.5f}, Case{1.0f, 1.0f}}) {
        SCOPED_TRACE(c.seconds);
        RigScene s(0.125f);
        s.Init();
        // Put the show point elsewhere first, so the run pose has somewhere to come from.
        ActionOf(s).ShowCameraAniamtion({0, 0, 0}, {0, 0, 0}, 0, 0);
        s.h.Step();
        s.rig->CameraStateMachine.SwitchState(1, c.duration);
        const int frames = static_cast<int>(c.seconds / 0.125f);
        s.h.Step(frames / 2);
        ExpectPose(*s.show, kRunPosition * 0.5f, kRunAngle * 0.5f);
        s.h.Step(frames / 2 + 1);
        ExpectPose(*s.show, kRunPosition, kRunAngle);
    }
}

TEST(CameraStates, PushOrPullPullsBackByTheStackFromTheRunPose) {
    struct Case {
        int stages;
        int before;  // stages sent first: requests do not add up
    };
    const Case cases[] = {{1, 0}, {10, 0}, {1, 10}, {0, 10}};
    float distanceFor[11] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.stages << " stages");
        RigScene s;
        s.StartRun();
        if (c.before > 0) {
            s.Send(Key::CameraPushOrPull, PullFor(c.before));
            s.Deliver();
            s.h.StepSeconds(1);
        }
        s.h.ClearLog();
        s.Send(Key::CameraPushOrPull, PullFor(c.stages));
        s.Deliver();
        EXPECT_EQ(s.h.CountLine("CameraGamingState"), 1);
        s.h.StepSeconds(1);
        ExpectPose(*s.show, kRunPosition - ForwardAt(kRunAngle) * PullFor(c.stages), kRunAngle);
        // What the player sees: the camera stands further back from the rocket.
        distanceFor[c.stages] = Distance(Camera::Main(s.h.engine())->transform().Position(), s.rocket->Position());
    }
    EXPECT_NEAR(distanceFor[1] - distanceFor[0], 0.5f, 0.05f);
    EXPECT_GT(distanceFor[10], distanceFor[1] + 4);
}

TEST(CameraStates, ASecondRequestStartsFromTheFirstsTargetNotFromWhereTheCameraIs) {
    RigScene s;
    s.StartRun();
    const Vec3 first = kRunPosition - ForwardAt(kRunAngle) * PullFor(10);
    const Vec3 second = kRunPosition - ForwardAt(kRunAngle) * PullFor(4);
    s.Send(Key::CameraPushOrPull, PullFor(10));
    s.Deliver();
    s.h.StepSeconds(0.1f);
    const Vec3 reached = s.show->LocalPosition();
    EXPECT_GT(Distance(reached, kRunPosition), 0.1f);
    EXPECT_GT(Distance(reached, first), 0.1f);  // well short of the first target
    s.Send(Key::CameraPushOrPull, PullFor(4));
    s.Deliver();
    s.h.Step();  // the second move's first step, written after the first move's
    ExpectNear(s.show->LocalPosition(), first + (second - first) * ((1.0f / 60) / 0.5f));
    s.h.StepSeconds(1);
    ExpectPose(*s.show, second, kRunAngle);
}

TEST(CameraStates, TheLaunchMovesToTheFirstPoseThenAtFourSecondsToTheSecond) {
    RigScene s(0.05f);
    s.StartRun();
    s.Send(Key::CameraSuccess);
    s.Deliver();
    s.h.StepSeconds(0.25f);  // half way to the first launch pose
    ExpectPose(*s.show, (kRunPosition + kSuccessPosition) * 0.5f, (kRunAngle + kSuccessAngle) * 0.5f, 2e-3f);
    s.h.StepSeconds(3.5f);  // 3.75 s: still at the first pose
    ExpectPose(*s.show, kSuccessPosition, kSuccessAngle);
    s.h.StepSeconds(1.3f);  // 5.05 s: about half way to the second
    const Vec3 mid = s.show->LocalPosition();
    EXPECT_NEAR(mid.y, (kSuccessPosition.y + kLaunchPosition.y) / 2, 0.6f);
    s.h.StepSeconds(1.1f);  // 6.15 s
    ExpectPose(*s.show, kLaunchPosition, kLaunchAngle);
    EXPECT_EQ(s.rig->SuccessState()->pushOrPullStart, kLaunchPosition);
}

TEST(CameraStates, LaunchPullsAreMeasuredFromTheFirstPoseUntilTheSecondIsReached) {
    struct Case {
        float at;  // seconds after entering Success
        Vec3 base;
        Vec3 angle;  // of the most recent move when the request comes
    };
    const Case cases[] = {
        {1, kSuccessPosition, kSuccessAngle},
        {5, kSuccessPosition, kLaunchAngle},  // the launch move is under way, not complete
        {6.5f, kLaunchPosition, kLaunchAngle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        RigScene s;
        s.StartRun();
        s.Send(Key::CameraSuccess);
        s.Deliver();
        s.h.StepSeconds(c.at);
        const Vec3 forward = s.show->Forward();
        s.Send(Key::CameraPushOrPull, PullFor(6));
        s.Deliver();
        CameraAction& action = ActionOf(s);
        // Pulled back from the base by the offset, against the view direction of the moment of
        // the request (the launch move may turn the view a little before the event arrives).
        const Vec3 pull = action.m_vLastPosition - c.base;
        EXPECT_NEAR(pull.Length(), PullFor(6), 1e-4f);
        EXPECT_GT(Dot(pull.Normalized(), -forward), 0.99f);
        EXPECT_EQ(action.m_vLastAngleXYZ, c.angle);
        EXPECT_TRUE(s.h.HasLine("CameraSuccessState"));
        if (c.at != 5) {
            s.h.StepSeconds(1);
            ExpectPose(*s.show, c.base - forward * PullFor(6), c.angle, 1e-3f);
        }
    }
}

TEST(CameraStates, LeavingTheLaunchEarlyDoesNotStopTheSecondMove) {
    RigScene s;
    s.StartRun();
    s.Send(Key::CameraSuccess);
    s.Deliver();
    s.h.StepSeconds(1);
    s.Send(Key::CameraFail);
    s.Deliver();
    EXPECT_EQ(s.rig->CameraStateMachine.GetCurStateID(), 2);
    s.h.StepSeconds(5.5f);
    ExpectPose(*s.show, kLaunchPosition, kLaunchAngle);
}

TEST(CameraStates, AfterTheLandingTheRigFollowsTheNose) {
    // The prefab's rig: during the climb its height is locked to the rocket's.
    RigScene s;
    s.StartRun();
    s.Send(Key::CameraSuccess);
    s.Deliver();
    for (int frame = 0; frame < 120; ++frame) {
        s.rocket->Translate({0, 0.2f, 0});
        s.nose->Translate({0, 0.2f, 0});
        s.h.Step();
        EXPECT_NEAR(s.rig->transform().Position().y, s.rocket->Position().y + kRigOffset.y, 1e-4f);
    }
    // Landed: the rocket sends its nose to follow, keeping the offset.
    s.Send(Key::CameraFollowReset, *s.nose, false);
    s.Deliver();
    EXPECT_FALSE(s.rig->freazeY);
    s.nose->Translate({0, 1.5f, 0});  // the nose settles on the planet
    s.h.Step();
    EXPECT_LT(s.rig->transform().Position().y, s.nose->Position().y + kRigOffset.y - 0.5f);  // smoothed now
    s.h.StepSeconds(3);
    ExpectNear(s.rig->transform().Position(), s.nose->Position() + kRigOffset, 1e-3f);
}

}  // namespace
}  // namespace apogee::test
