/*
 * Shakes the camera once when the state is entered and does nothing afterwards. It keeps the show
 * point it was given at construction.
 */
#include "camera/camera_fail_state.h"

#include "camera/camera_center.h"
#include "engine/objects/game_object.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"

namespace apogee {

CameraFailState::CameraFailState(CameraCenter& cameraCenter)
    : center(&cameraCenter), showPoint(cameraCenter.CameraShow()) {}

void CameraFailState::OnEnter(StateMachine*, IState*, const EventParam&) {
    Transform* point = showPoint.Get();
    if (!point) return;
    // Only direct children that carry a Camera are shaken, so the shake does not compete with the
    // rig's follow movement.
    for (int i = 0; i < point->ChildCount(); ++i)
        if (Transform* child = point->GetChild(i); child && child->gameObject().GetComponent<Camera>())
            Tweens::ShakePosition(*child, kShakeSeconds, kShakeStrength, kShakeVibrato, 90, true);
}

int32_t CameraFailState::GetStateID() const { return static_cast<int32_t>(CameraCenter::CState::Fail); }

}  // namespace apogee
