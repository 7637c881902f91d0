// The camera rig through the real engine: the CameraRig prefab in a small scene, a plain node
// as the rocket, events sent through the logic root, frames stepped. Follow with per-axis
// smoothing at several frame rates, the freeze flags, follow resets, the events and their
// refusals, and what a destroyed rig leaves behind.

#include "camera/camera_center.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/camera_action.h"
#include "camera/camera_fail_state.h"
#include "camera/camera_gaming_state.h"
#include "camera/camera_rig_scene.h"
#include "camera/camera_start_state.h"
#include "camera/camera_success_state.h"
#include "engine/render/camera.h"

namespace apogee::test {
namespace {

using Key = GameEvenKey;
constexpr float kStep60 = 1.0f / 60;

// Where a critically damped axis is t seconds after its goal jumped from `from` to `goal`.
float Damped(float from, float goal, float smoothTime, float t) {
    const float w = 2.0f / smoothTime;
    return goal + (from - goal) * (1 + w * t) * std::exp(-w * t);
}

int32_t StateOf(CameraCenter& rig) {
    IState* s = rig.CameraStateMachine.GetCurState();
    return s ? s->GetStateID() : -1;
}

TEST(CameraRig, ThePrefabBuildsARigThatWaitsForItsTarget) {
    // A new component's own values, before any scene sets it.
    const CameraCenter fresh;
    EXPECT_FALSE(fresh.freazeX || fresh.freazeY || fresh.freazeZ);
    EXPECT_EQ(fresh.smoothTimeX, 0.3f);
    EXPECT_EQ(fresh.smoothTimeY, 0.3f);
    EXPECT_EQ(fresh.smoothTimeZ, 0.3f);
    EXPECT_FALSE(fresh.Enable());

    RigScene s;
    ASSERT_NE(s.rig, nullptr);
    CameraCenter& rig = *s.rig;
    // The prefab's follow: sideways smoothed, height and run direction locked to the rocket.
    EXPECT_FALSE(rig.freazeX);
    EXPECT_TRUE(rig.freazeY);
    EXPECT_TRUE(rig.freazeZ);
    ASSERT_NE(s.show, nullptr);
    EXPECT_EQ(s.show, rig.transform().GetChild(0));
    EXPECT_EQ(s.show->gameObject().Name(), "CameraShowPoint");
    Camera* main = Camera::Main(s.h.engine());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(rig.MainCamera.Get(), main);
    EXPECT_TRUE(main->transform().IsChildOf(*s.show));
    EXPECT_EQ(main->GetDepthTextureMode(), DepthTextureMode::Depth);

    // Registered with the root: itself in all phases, its machine per frame, six keys.
    const LogicLeaf* self = s.root->FindLeaf(&rig);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->type, LogicType::Default);
    const LogicLeaf* machine = s.root->FindLeaf(&rig.CameraStateMachine);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->type, LogicType::Update);
    for (uint32_t key = Key::CameraFollowInit; key <= Key::CameraPushOrPull; ++key) {
        SCOPED_TRACE(key);
        ASSERT_NE(s.root->Listeners(key), nullptr);
        EXPECT_EQ(s.root->Listeners(key)->size(), 1u);
    }
    const IState* states[] = {rig.StartState(), rig.GamingState(), rig.FailState(), rig.SuccessState()};
    for (int32_t id = 0; id < 4; ++id) EXPECT_EQ(rig.CameraStateMachine.GetState(id), states[id]);

    // Inert: no state, and the rig stays put while the rocket moves.
    s.rocket->SetPosition({4, 1, 30});
    s.h.Step(10);
    EXPECT_EQ(rig.CameraStateMachine.GetCurState(), nullptr);
    EXPECT_FALSE(rig.Enable());
    ExpectNear(rig.transform().Position(), kRigStart);
}

TEST(CameraRig, FollowInitTakesTheOffsetAndPutsTheShowPointAtTheStartPose) {
    RigScene s;
    s.show->SetLocalPosition({9, 9, 9});  // wherever it was, the start pose is set at once
    s.rocket->SetPosition({2, 1, 5});
    s.Init();
    CameraCenter& rig = *s.rig;
    EXPECT_TRUE(rig.Enable());
    EXPECT_EQ(rig.m_tFollowTarget.Get(), s.rocket);
    ExpectNear(rig.m_vOffset, kRigStart - Vec3{2, 1, 5});
    EXPECT_EQ(StateOf(rig), 0);
    ExpectPose(*s.show, {3.56f, 2.49f, -3.82f}, {25, -15, 0});
    CameraAction* action = s.show->gameObject().GetComponent<CameraAction>();
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->m_bIsInit);
    EXPECT_EQ(action->m_vLastPosition, (Vec3{3.56f, 2.49f, -3.82f}));
    EXPECT_EQ(action->m_vLastAngleXYZ, (Vec3{25, -15, 0}));

    // A second CameraFollowInit only warns about the state it is already in.
    s.Send(Key::CameraFollowInit, *s.rocket);
    s.Deliver();
    EXPECT_TRUE(s.h.HasLine("StateMachine::SwitchState->iNewStateID 0 == iOldStateID"));
}

TEST(CameraRig, EachAxisFollowsWithLagAndLandsInTheSamePlaceAtEveryFrameRate) {
    const Vec3 jump{10, 4, 20};
    for (int hz : {30, 60, 90, 120, 144}) {
        SCOPED_TRACE(testing::Message() << hz << " Hz");
        const float step = 1.0f / static_cast<float>(hz);
        RigScene s(step, R"("freazeX": false, "freazeY": false, "freazeZ": false)");
        s.Init();
        ExpectNear(s.rig->transform().Position(), kRigStart);  // the offset holds it in place
        const Vec3 from = kRigStart;
        const Vec3 goal = from + jump;
        s.rocket->SetPosition(kRocketStart + jump);

        s.h.Step();  // one frame: on its way on every axis, nowhere near there yet
        const Vec3 first = s.rig->transform().Position();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GT(first[axis], from[axis]);
            EXPECT_LT(first[axis] - from[axis], jump[axis] * 0.1f);
        }
        s.h.Step(hz / 2 - 1);  // half a second since the jump
        const Vec3 half = s.rig->transform().Position();
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(half[axis], Damped(from[axis], goal[axis], 0.3f, 0.5f), 2e-3f);
        s.h.Step(hz * 3);
        ExpectNear(s.rig->transform().Position(), goal, 1e-3f);
    }
}

TEST(CameraRig, AFrozenXHoldsStillWhileAFrozenYOrZIsLockedToTheTarget) {
    struct Case {
        const char* name;
        const char* fields;
        int frozenAxis;
        bool locked;  // true: rigidly target + offset; false: never moves
    };
    const Case cases[] = {
        {"x", R"("freazeX": true, "freazeY": false, "freazeZ": false)", 0, false},
        {"y", R"("freazeX": false, "freazeY": true, "freazeZ": false)", 1, true},
        {"z", R"("freazeX": false, "freazeY": false, "freazeZ": true)", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigScene s(kStep60, c.fields);
        s.Init();
        for (int frame = 1; frame <= 30; ++frame) {
            s.rocket->SetPosition(kRocketStart + Vec3{0.3f, 0.2f, 0.5f} * static_cast<float>(frame));
            s.h.Step();
            const Vec3 rig = s.rig->transform().Position();
            const Vec3 rigid = s.rocket->Position() + kRigOffset;
            for (int axis = 0; axis < 3; ++axis) {
                if (axis == c.frozenAxis)
                    EXPECT_NEAR(rig[axis], c.locked ? rigid[axis] : kRigStart[axis], 1e-4f) << "axis " << axis;
                else
                    EXPECT_LT(rig[axis], rigid[axis] - 1e-3f) << "axis " << axis << " lags";
            }
        }
    }

    // A follow reset clears freazeY: the height is smoothed from then on.
    RigScene s(kStep60, R"("freazeY": true)");
    s.Init();
    s.Send(Key::CameraFollowReset, *s.rocket, false);
    s.Deliver();
    EXPECT_FALSE(s.rig->freazeY);
    s.rocket->SetPosition(kRocketStart + Vec3{0, 10, 0});
    s.h.Step();
    EXPECT_LT(s.rig->transform().Position().y, kRigStart.y + 1);
    s.h.StepSeconds(3);
    EXPECT_NEAR(s.rig->transform().Position().y, kRigStart.y + 10, 1e-3f);
}

TEST(CameraRig, TheRunningRocketHoldsStillOnScreenAtEveryFrameRate) {
    // The prefab's rig, the rocket running forward at a steady 12 units a second.
    Vec3 firstSpot;
    for (int hz : {30, 60, 144}) {
        SCOPED_TRACE(testing::Message() << hz << " Hz");
        RigScene s(1.0f / static_cast<float>(hz));
        s.StartRun();
        Camera* camera = Camera::Main(s.h.engine());
        ASSERT_NE(camera, nullptr);
        const Vec3 spot = camera->WorldToViewportPoint(s.rocket->Position());
        if (hz == 30) firstSpot = spot;
        ExpectNear(spot, firstSpot, 1e-4f);
        for (int frame = 0; frame < hz * 2; ++frame) {
            s.rocket->Translate({0, 0, 12.0f / static_cast<float>(hz)});
            s.h.Step();
            ExpectNear(camera->WorldToViewportPoint(s.rocket->Position()), spot, 1e-4f);
        }
    }
}

TEST(CameraRig, AFollowResetKeepsTheOffsetOrTakesItAnew) {
    for (bool resetOffset : {false, true}) {
        SCOPED_TRACE(resetOffset);
        RigScene s(kStep60, R"("freazeY": false, "freazeZ": false)");
        s.Init();
        s.Send(Key::CameraFollowReset, *s.nose, resetOffset);
        s.Deliver();
        EXPECT_EQ(s.rig->m_tFollowTarget.Get(), s.nose);
        if (resetOffset) {
            ExpectNear(s.rig->m_vOffset, kRigStart - s.nose->Position());
            s.h.Step(30);
            ExpectNear(s.rig->transform().Position(), kRigStart);  // keeps its place
        } else {
            ExpectNear(s.rig->m_vOffset, kRigOffset);
            s.h.StepSeconds(3);
            ExpectNear(s.rig->transform().Position(), s.nose->Position() + kRigOffset, 1e-3f);
        }
    }
}

TEST(CameraRig, EventsMissingTheirParametersAreRefusedWithTheirLine) {
    struct Case {
        uint32_t key;
        EventParam param1;
        EventParam param2;
        const char* line;
    };
    RigScene s;
    s.Init();
    const Case cases[] = {
        {Key::CameraFollowInit, {}, {}, "CameraCenter::HandleEvent->GameEvenKey.CameraFollowInit : param1 is null"},
        {Key::CameraFollowReset,
         *s.nose,
         {},
         "CameraCenter::HandleEvent->GameEvenKey.CameraFollowReset : param1 param2 is null"},
        {Key::CameraFollowReset,
         {},
         true,
         "CameraCenter::HandleEvent->GameEvenKey.CameraFollowReset : param1 param2 is null"},
        {Key::CameraGaming, {}, {}, "CameraCenter::HandleEvent->GameEvenKey.CameraGaming : param1 is null"},
        {Key::CameraPushOrPull, {}, {}, "CameraCenter::HandleEvent->GameEvenKey.CameraPushOrPull : param1 is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        s.h.ClearLog();
        s.Send(c.key, c.param1, c.param2);
        s.Deliver();
        EXPECT_EQ(s.h.CountLine(c.line), 1);
        EXPECT_FALSE(s.rig->HandleEvent(c.key, c.param1, c.param2));
        EXPECT_EQ(StateOf(*s.rig), 0);
        EXPECT_EQ(s.rig->m_tFollowTarget.Get(), s.rocket);
        EXPECT_TRUE(s.rig->freazeY);
        ExpectPose(*s.show, {3.56f, 2.49f, -3.82f}, {25, -15, 0});
    }
    // A destroyed node is as good as none.
    s.h->Destroy(s.nose->gameObject());
    s.h.ClearLog();
    EXPECT_FALSE(s.rig->HandleEvent(Key::CameraFollowReset, *s.nose, false));
    EXPECT_TRUE(s.h.HasLine("CameraCenter::HandleEvent->GameEvenKey.CameraFollowReset : param1 param2 is null"));

    // A key the rig does not know is consumed and changes nothing.
    s.h.ClearLog();
    EXPECT_TRUE(s.rig->HandleEvent(Key::GameFinish, true, {}));
    EXPECT_TRUE(s.h.Log().empty());
    EXPECT_EQ(StateOf(*s.rig), 0);
}

TEST(CameraRig, GamingWithDurationZeroKeepsTheStartView) {
    RigScene s;
    s.StartRun();
    EXPECT_EQ(StateOf(*s.rig), 1);
    s.h.Step(5);
    ExpectPose(*s.show, {3.56f, 2.49f, -3.82f}, {25, -15, 0});
}

TEST(CameraRig, PushOrPullBeforeOrAfterTheRunOnlyNamesTheState) {
    struct Case {
        const char* name;
        uint32_t enterKey;  // 0: stay in Start
        const char* line;
    };
    for (const Case& c : {Case{"start", 0, "CameraStartState"}, Case{"fail", Key::CameraFail, "CameraFailState"}}) {
        SCOPED_TRACE(c.name);
        RigScene s;
        s.StartRun();
        if (c.enterKey == 0)
            s.rig->CameraStateMachine.SwitchState(0);
        else
            s.Send(c.enterKey);
        s.Deliver();
        const Vec3 position = s.show->LocalPosition();
        const Quat rotation = s.show->LocalRotation();
        s.h.ClearLog();
        s.Send(Key::CameraPushOrPull, 2.5f);
        s.h.StepSeconds(1);
        EXPECT_EQ(s.h.CountLine(c.line), 1);
        EXPECT_EQ(s.h.Log().size(), 1u);
        EXPECT_EQ(s.show->LocalPosition(), position);
        EXPECT_EQ(s.show->LocalRotation(), rotation);
    }
    // With no state yet there is nothing to name.
    RigScene s;
    s.h.ClearLog();
    s.Send(Key::CameraPushOrPull, 2.5f);
    s.Deliver();
    EXPECT_TRUE(s.h.Log().empty());
}

TEST(CameraRig, WithoutAShowPointItNeitherFollowsNorEntersAState) {
    Harness h;
    LogicNodeMgr* root = LogicNodeMgr::Instance();
    CameraCenter& rig = h.Create("BareRig").AddComponent<CameraCenter>();
    Transform& rocket = h.Create("Rocket").transform();
    h.Step();
    root->SendEvent(Key::CameraFollowInit, rocket);
    h.Step(2);
    EXPECT_EQ(h.CountLine("CameraCenter::Initialization->CameraShowPoint is NULL"), 1);
    EXPECT_FALSE(rig.Enable());
    EXPECT_EQ(rig.CameraStateMachine.GetCurState(), nullptr);
    // Later camera events find no show point to move and say so.
    root->SendEvent(Key::CameraGaming, 0.0f);
    root->SendEvent(Key::CameraSuccess);
    h.StepSeconds(7);
    EXPECT_TRUE(h.HasLine("CameraGamingState::OnEnter->showPoint is NULL"));
    EXPECT_TRUE(h.HasLine("CameraSuccessState::OnEnter->showPoint is NULL"));
}

TEST(CameraRig, FollowingStopsWhenSwitchedOffOrTheTargetIsGone) {
    RigScene s(kStep60, R"("freazeY": false, "freazeZ": false)");
    s.Init();
    s.rig->Enable(false);
    s.rocket->SetPosition(kRocketStart + Vec3{5, 5, 5});
    s.h.Step(30);
    ExpectNear(s.rig->transform().Position(), kRigStart);
    s.rig->Enable(true);
    s.h.StepSeconds(3);
    ExpectNear(s.rig->transform().Position(), kRigStart + Vec3{5, 5, 5}, 1e-3f);

    const Vec3 before = s.rig->transform().Position();
    s.h->Destroy(s.rocket->gameObject());
    s.h.Step(30);
    ExpectNear(s.rig->transform().Position(), before);
}

TEST(CameraRig, ADestroyedRigLeavesNoRegistrationAndHearsNoEvent) {
    RigScene s;
    s.StartRun();
    s.Send(Key::CameraSuccess);  // its 4-second launch timer outlives the rig
    s.Deliver();
    const ILogic* rigLogic = s.rig;
    const ILogic* machine = &s.rig->CameraStateMachine;
    s.h->Destroy(s.rig->gameObject());
    s.h.Step();  // destroy hooks run at the end of this frame
    EXPECT_EQ(s.root->FindLeaf(rigLogic), nullptr);
    EXPECT_EQ(s.root->FindLeaf(machine), nullptr);
    for (uint32_t key = Key::CameraFollowInit; key <= Key::CameraPushOrPull; ++key) {
        const LogicNode::ListenerList* listeners = s.root->Listeners(key);
        EXPECT_TRUE(listeners == nullptr || listeners->empty()) << key;
    }

    s.h.ClearLog();
    s.Send(Key::CameraFollowInit, *s.rocket);
    s.Send(Key::CameraFollowReset, *s.rocket, true);
    s.Send(Key::CameraGaming, 0.5f);
    s.Send(Key::CameraFail);
    s.Send(Key::CameraSuccess);
    s.Send(Key::CameraPushOrPull, 1.0f);
    s.h.StepSeconds(6);  // past the launch timer
    EXPECT_TRUE(s.h.Log().empty());
}

}  // namespace
}  // namespace apogee::test
