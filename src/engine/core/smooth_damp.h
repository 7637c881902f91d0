#pragma once
// SmoothDamp: critically damped smoothing of a value towards a goal, the spring a follow camera
// uses. The value approaches the goal without overshooting a still goal, taking about
// `smoothTime` seconds to get most of the way; `velocity` carries the spring's speed from one
// call to the next and must be kept by the caller (one per smoothed quantity).
//
// Every step solves the critically damped spring exactly over `deltaTime`, so a run of small
// steps lands where one long step of the same total time lands: the result does not depend on
// the frame rate (for a goal that stays put between calls). `maxSpeed` caps the distance the
// goal may pull from (maxSpeed * smoothTime), so the value never moves faster than about
// maxSpeed; a negative one counts as 0. A zero (or negative) time step changes nothing, value
// and velocity alike. A smoothing time of 0 snaps to the goal.
//
//   float vx = 0;
//   x = SmoothDamp(x, goal, vx, 0.3f, kNoSpeedLimit, dt);

#include <limits>

#include "engine/core/math.h"

namespace apogee {

inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
// The vector forms smooth along the straight line to the goal: maxSpeed caps the length of the
// velocity, not each axis.
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float maxSpeed, float deltaTime);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime);

}  // namespace apogee
