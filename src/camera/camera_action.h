#pragma once
// CameraAction: scripted moves of the show point. A move interpolates the node's local position
// and its pitch and yaw (as plain numbers, no wrapping) linearly from the previous move's target
// to a new target over a duration, after an optional delay, then calls its callback. The roll
// is always written as 0. A new move starts from the last target even while earlier moves still
// run; every move keeps stepping until it ends, so overlapping moves end in the order they were
// asked for when their durations are equal. Each move is a frame routine of this component and
// ends with it; a step allocates nothing.

#include "engine/core/math.h"
#include "engine/objects/component.h"
#include "runtime/callback_shapes.h"

namespace apogee {

template <class T>
class Fields;

class CameraAction : public Component {
    APOGEE_COMPONENT(CameraAction, Component)
public:
    Vec3 m_vLastPosition;    // local position targeted by the most recent move
    Vec3 m_vLastAngleXYZ;    // local Euler angles targeted by the most recent move
    bool m_bIsInit = false;  // moves are refused until set

    void Initialization(Vec3 curLocalPosition, Vec3 curAngleXYZ);
    // Moves to the target pose; refused with an error line until initialised.
    void ShowCameraAniamtion(Vec3 targetLocalPosition, Vec3 targetAngleXYZ, float duration, float delay,
                             CallBack<> callBack = {});
    // The same, keeping the angles of the most recent target.
    void ShowCameraAniamtion(Vec3 targetLocalPosition, float duration, float delay, CallBack<> callBack = {});

    // The move's frame routine.
    Routine ShowCameraAnimation(Vec3 startPos, Vec3 startAngle, Vec3 targetPos, Vec3 targetAngle, float duration,
                                float delay, CallBack<> callBack);

    static void Describe(Fields<CameraAction>& f);
};

}  // namespace apogee
