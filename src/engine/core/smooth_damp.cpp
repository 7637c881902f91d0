#include "engine/core/smooth_damp.h"

#include <cmath>

namespace apogee {
namespace {

// Below this the spring's stiffness would overflow; such a time means "snap".
constexpr float kMinSmoothTime = 1e-4f;

// The critically damped spring x'' = -omega^2 x - 2 omega x' with x = current - goal, solved in
// closed form over dt: x(dt) = (x0 + (v0 + omega x0) dt) e^(-omega dt),
// v(dt) = (v0 - omega (v0 + omega x0) dt) e^(-omega dt). The form is shared by the scalar and
// vector versions through V (float, Vec2 or Vec3).
template <class V>
struct SpringStep {
    V position;  // relative to the goal
    V velocity;
};

template <class V>
SpringStep<V> Spring(V offset, V velocity, float omega, float dt) {
    const float decay = std::exp(-omega * dt);
    const V temp = (velocity + offset * omega) * dt;
    return {(offset + temp) * decay, (velocity - temp * omega) * decay};
}

float LengthOf(float v) { return std::fabs(v); }
float LengthOf(Vec2 v) { return v.Length(); }
float LengthOf(Vec3 v) { return v.Length(); }
float DotOf(float a, float b) { return a * b; }
float DotOf(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float DotOf(Vec3 a, Vec3 b) { return Dot(a, b); }

template <class V>
V Damp(V current, V target, V& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    // No time passed: nothing moves (and nothing is divided by the step).
    if (!(deltaTime > 0)) return current;
    if (!(smoothTime > kMinSmoothTime)) smoothTime = kMinSmoothTime;
    const float omega = 2.0f / smoothTime;

    // A goal further than the speed limit allows is pulled in along the line to it.
    V offset = current - target;
    if (maxSpeed < kNoSpeedLimit) {
        const float maxOffset = (maxSpeed > 0 ? maxSpeed : 0.0f) * smoothTime;
        const float length = LengthOf(offset);
        if (length > maxOffset && length > 0) offset = offset * (maxOffset / length);
    }
    const V clampedGoal = current - offset;

    const SpringStep<V> step = Spring(offset, velocity, omega, deltaTime);
    V output = clampedGoal + step.position;
    velocity = step.velocity;

    // Carried speed can push the value past the real goal: stop there instead of swinging back.
    const V toGoal = target - current;
    const V past = output - target;
    if (DotOf(toGoal, past) > 0) {
        output = target;
        velocity = velocity * 0.0f;
    }
    return output;
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    return Damp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    return Damp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    return Damp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace apogee
