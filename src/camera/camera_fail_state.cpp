#include "camera/camera_fail_state.h"

#include "camera/camera_center.h"

namespace apogee {

CameraFailState::CameraFailState(CameraCenter& cameraCenter)
    : center(&cameraCenter), showPoint(cameraCenter.CameraShow()) {}

int32_t CameraFailState::GetStateID() const { return static_cast<int32_t>(CameraCenter::CState::Fail); }

}  // namespace apogee
