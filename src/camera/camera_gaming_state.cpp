/*
 * Sends camera moves for one pose to the show point's CameraAction. OnEnter caches that component,
 * and PushOrPullCamera works only through the cached reference, so a request before a successful
 * entry does nothing.
 */
#include "camera/camera_gaming_state.h"

#include "camera/camera_action.h"
#include "camera/camera_center.h"
#include "runtime/component_tool.h"
#include "runtime/log.h"

namespace apogee {

CameraGamingState::CameraGamingState(CameraCenter& cameraCenter)
    : center(&cameraCenter), showPoint(cameraCenter.CameraShow()) {}

int32_t CameraGamingState::GetStateID() const { return static_cast<int32_t>(CameraCenter::CState::Gaming); }

void CameraGamingState::OnEnter(StateMachine*, IState*, const EventParam& param1) {
    // A parameter that is not a float selects the fallback duration.
    const float duration = param1.IsFloat() ? param1.AsFloat() : 0.5f;
    Transform* point = showPoint.Get();
    if (!point) {
        Log::Error("CameraGamingState::OnEnter->showPoint is NULL");
        return;
    }
    CameraAction& action = ComponentTool::GetOrAddComponent<CameraAction>(*point);
    cameraAction = action;
    action.ShowCameraAniamtion(gamingPosition, gamingAngle, duration, 0);
}

// Forward is read at call time. With a forward of (0, 0, 1), an offset of 2 gives a target z of
// -3.82 - 2 = -5.82.
void CameraGamingState::PushOrPullCamera(float offset) {
    Transform* point = showPoint.Get();
    CameraAction* action = cameraAction.Get();
    if (!point || !action) return;
    // Always from the run pose: each request sets the distance for the current stack.
    const Vec3 target = gamingPosition - point->Forward() * offset;
    action->ShowCameraAniamtion(target, gamingAngle, 0.5f, 0);
}

}  // namespace apogee
