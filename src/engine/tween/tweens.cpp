/*
 * Each start function packs its arguments into a TweenSpec and hands it to the TweenManager of the
 * target's own engine, so no tween state is kept here. The local Start serves the kinds that need
 * just an end value and a duration, while shakes fill in their own spec.
 */
#include "engine/tween/tweens.h"

#include "engine/engine.h"
#include "engine/tween/tween_manager.h"

namespace apogee {
namespace {

Tween Start(Transform& target, TweenKind kind, Vec3 to, float duration) {
    TweenSpec spec;
    spec.kind = kind;
    spec.to = to;
    spec.duration = duration;
    return target.engine().Module<TweenManager>().Start(target, spec);
}

}  // namespace

Tween Tweens::Move(Transform& target, Vec3 position, float duration) {
    return Start(target, TweenKind::Move, position, duration);
}

// The zeros for y and z carry no meaning, since a MoveX spec uses only the x of its end value.
Tween Tweens::MoveX(Transform& target, float x, float duration) {
    return Start(target, TweenKind::MoveX, {x, 0, 0}, duration);
}

Tween Tweens::LocalMove(Transform& target, Vec3 localPosition, float duration) {
    return Start(target, TweenKind::LocalMove, localPosition, duration);
}

Tween Tweens::Rotate(Transform& target, Vec3 eulerAngles, float duration) {
    return Start(target, TweenKind::Rotate, eulerAngles, duration);
}

Tween Tweens::Scale(Transform& target, Vec3 scale, float duration) {
    return Start(target, TweenKind::Scale, scale, duration);
}

Tween Tweens::ShakePosition(Transform& target, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    TweenSpec spec;
    spec.kind = TweenKind::ShakePosition;
    spec.duration = duration;
    spec.strength = strength;
    spec.vibrato = vibrato;
    spec.randomness = Clamp(randomness, 0.0f, 180.0f);
    spec.fadeOut = fadeOut;
    return target.engine().Module<TweenManager>().Start(target, spec);
}

int Tweens::Kill(Transform& target, bool complete) {
    // FindModule can return null, and with no manager there is nothing to end, so the count is 0.
    TweenManager* manager = target.engine().FindModule<TweenManager>();
    return manager ? manager->Kill(target, complete) : 0;
}

}  // namespace apogee
