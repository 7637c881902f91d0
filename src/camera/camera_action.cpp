/*
 * Moves a node through a chain of poses, each move starting where the last one was told to end.
 * Initialization must come first to supply the first start pose. ShowCameraAniamtion then starts a
 * routine and records its target, and the routine writes the transform each frame.
 */
#include "camera/camera_action.h"

#include <utility>

#include "engine/engine.h"
#include "engine/objects/transform.h"
#include "engine/scenes/fields.h"
#include "runtime/log.h"

namespace apogee {

void CameraAction::Initialization(Vec3 curLocalPosition, Vec3 curAngleXYZ) {
    m_vLastPosition = curLocalPosition;
    m_vLastAngleXYZ = curAngleXYZ;
    m_bIsInit = true;
}

void CameraAction::ShowCameraAniamtion(Vec3 targetLocalPosition, Vec3 targetAngleXYZ, float duration, float delay,
                                       CallBack<> callBack) {
    // A refused move also never invokes its callback.
    if (!m_bIsInit) {
        Log::Error("CameraAction::ShowCameraAniamtion-> m_bIsInit is False");
        return;
    }
    // The routine takes its start pose by value, so updating the members below does not disturb
    // it.
    StartRoutine(ShowCameraAnimation(m_vLastPosition, m_vLastAngleXYZ, targetLocalPosition, targetAngleXYZ, duration,
                                     delay, std::move(callBack)));
    // The next move starts from this target, even while this one still runs.
    m_vLastPosition = targetLocalPosition;
    m_vLastAngleXYZ = targetAngleXYZ;
}

void CameraAction::ShowCameraAniamtion(Vec3 targetLocalPosition, float duration, float delay, CallBack<> callBack) {
    ShowCameraAniamtion(targetLocalPosition, m_vLastAngleXYZ, duration, delay, std::move(callBack));
}

Routine CameraAction::ShowCameraAnimation(Vec3 startPos, Vec3 startAngle, Vec3 targetPos, Vec3 targetAngle,
                                          float duration, float delay, CallBack<> callBack) {
    co_await WaitSeconds(delay);
    float timer = 0;
    // Time is added before the step: with a duration of 1 and frames of 0.4, t runs 0.4, 0.8, then
    // 1 (clamped from 1.2). A duration of zero or less skips the loop and so the division.
    while (timer < duration) {
        timer += engine().time().DeltaTime();
        const float t = Clamp01(timer / duration);
        transform().SetLocalPosition(startPos + (targetPos - startPos) * t);
        // Plain numbers, no wrapping: a move from -15 to 345 turns a whole circle.
        transform().SetLocalEulerAngles(
            {startAngle.x + (targetAngle.x - startAngle.x) * t, startAngle.y + (targetAngle.y - startAngle.y) * t, 0});
        co_await NextFrame();
    }
    // Reached one frame after the last step, or straight after the delay if the loop was skipped;
    // it sets the exact target before the callback is invoked.
    transform().SetLocalPosition(targetPos);
    transform().SetLocalEulerAngles({targetAngle.x, targetAngle.y, 0});
    callBack.Invoke();
}

void CameraAction::Describe(Fields<CameraAction>& f) {
    f.Field("m_vLastPosition", &CameraAction::m_vLastPosition);
    f.Field("m_vLastAngleXYZ", &CameraAction::m_vLastAngleXYZ);
    f.Field("m_bIsInit", &CameraAction::m_bIsInit);
}

}  // namespace apogee
