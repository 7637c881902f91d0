/*
 * Snaps the show point to a fixed local pose with no animated move, then records the same pose in
 * its CameraAction, which is added if the point has none.
 */
#include "camera/camera_start_state.h"

#include "camera/camera_action.h"
#include "camera/camera_center.h"
#include "runtime/component_tool.h"
#include "runtime/log.h"

namespace apogee {

CameraStartState::CameraStartState(CameraCenter& cameraCenter)
    : center(&cameraCenter), showPoint(cameraCenter.CameraShow()) {}

int32_t CameraStartState::GetStateID() const { return static_cast<int32_t>(CameraCenter::CState::Start); }

void CameraStartState::OnEnter(StateMachine*, IState*, const EventParam&) {
    Transform* point = showPoint.Get();
    if (!point) {
        Log::Error("CameraStartState::OnEnter->showPoint is NULL");
        return;
    }
    point->SetLocalPosition(kStartPosition);
    point->SetLocalEulerAngles(kStartAngle);
    CameraAction& action = ComponentTool::GetOrAddComponent<CameraAction>(*point);
    // These must be the same constants as set on the transform, or the action's record would
    // disagree with the visible pose.
    action.m_vLastPosition = kStartPosition;
    action.m_vLastAngleXYZ = kStartAngle;
    action.m_bIsInit = true;
}

}  // namespace apogee
