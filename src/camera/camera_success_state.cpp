/*
 * Runs a two-stage camera move: entry starts the approach and arms a one-shot timer, and the timer
 * starts the second move. Both stages use the CameraAction cached on entry. pushOrPullStart tells
 * PushOrPullCamera which stage counts, and it changes only in the second move's completion
 * callback.
 */
#include "camera/camera_success_state.h"

#include "camera/camera_action.h"
#include "camera/camera_center.h"
#include "runtime/component_tool.h"
#include "runtime/log.h"
#include "runtime/timer.h"

namespace apogee {

CameraSuccessState::CameraSuccessState(CameraCenter& cameraCenter)
    : center(&cameraCenter), showPoint(cameraCenter.CameraShow()) {}

int32_t CameraSuccessState::GetStateID() const { return static_cast<int32_t>(CameraCenter::CState::Success); }

void CameraSuccessState::OnEnter(StateMachine*, IState*, const EventParam&) {
    Transform* point = showPoint.Get();
    if (!point) {
        Log::Error("CameraSuccessState::OnEnter->showPoint is NULL");
        return;
    }
    CameraAction& action = ComponentTool::GetOrAddComponent<CameraAction>(*point);
    cameraAction = action;
    // The approach takes 0.5 s of the 4 s delay, which leaves 3.5 s at this pose if no other move
    // is requested.
    action.ShowCameraAniamtion(successPosition, successAngle, kApproachDuration, 0);
    // Not cancelled when the state is left: the launch move runs in any case. Guarded by the
    // rig, which owns this state, so a rig destroyed meanwhile is never called back.
    Timer::DelayTimer(kLaunchDelay, DelayCallBack::From(center, [this] { StartLaunchMove(); }), TimerType::Once, true);
    // Resets the base on re-entry, since an earlier launch may have left it at launchPosition.
    pushOrPullStart = successPosition;
}

void CameraSuccessState::StartLaunchMove() {
    // Resolved again because the component may be gone when the timer fires.
    CameraAction* action = cameraAction.Get();
    if (!action) return;
    CallBack<> done;
    done += CallBackItem<>::From(center, [this] { pushOrPullStart = launchPosition; });
    action->ShowCameraAniamtion(launchPosition, launchAngle, kLaunchDuration, 0, std::move(done));
}

void CameraSuccessState::PushOrPullCamera(float offset) {
    Transform* point = showPoint.Get();
    CameraAction* action = cameraAction.Get();
    if (!point || !action) return;
    const Vec3 target = pushOrPullStart - point->Forward() * offset;
    action->ShowCameraAniamtion(target, 0.5f, 0);
}

}  // namespace apogee
