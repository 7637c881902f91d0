#pragma once
// Tweens: the calls game code makes to animate a transform. Each starts a tween on the
// target's engine and returns its handle for the ease, delay, speed and completion callback.
//
//   Tweens::Scale(stage, {1.2f, 1, 1.2f}, 0.2f).OnComplete([&stage] { Tweens::Scale(stage, 1.0f, 0.2f); });
//   Tweens::LocalMove(followTarget, nose.LocalPosition(), 0.8f).SetSpeedBased();
//   Tweens::ShakePosition(camera, 5, 0.03f, 20, 90, true);

#include "engine/objects/transform.h"
#include "engine/tween/tween.h"

namespace apogee {

class Tweens {
public:
    // World position.
    static Tween Move(Transform& target, Vec3 position, float duration);
    // World x only; y and z are left to whatever else moves the target.
    static Tween MoveX(Transform& target, float x, float duration);
    static Tween LocalMove(Transform& target, Vec3 localPosition, float duration);
    // World rotation to Euler angles in degrees, the short way round.
    static Tween Rotate(Transform& target, Vec3 eulerAngles, float duration);
    // Local scale.
    static Tween Scale(Transform& target, Vec3 scale, float duration);
    static Tween Scale(Transform& target, float scale, float duration) {
        return Scale(target, {scale, scale, scale}, duration);
    }
    // Shakes the local position around where it starts and ends there: `vibrato` swings per
    // second of up to `strength` units, each turned by up to `randomness` degrees (0..180) from
    // straight back; with `fadeOut` the swings shrink to nothing by the end.
    static Tween ShakePosition(Transform& target, float duration, float strength = 1, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);

    // Ends every tween of `target` (see TweenManager::Kill); returns how many.
    static int Kill(Transform& target, bool complete = false);
};

}  // namespace apogee
