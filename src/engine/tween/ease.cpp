/*
 * Computes eased progress from a few ease-in shapes, without any stored state. EaseValue settles
 * the ends, then uses a shape as it is for In, flipped as 1 - f(1 - t) for Out, or through InOut
 * for both halves.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/core/math.h"

namespace apogee {
namespace {

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Plays the shape at double speed and half height, then its mirror image: Quad at 0.75 gives 1 -
// 0.25 * 0.5 = 0.875.
float InOut(float t, float (*in)(float)) { return t < 0.5f ? in(t * 2) * 0.5f : 1 - in((1 - t) * 2) * 0.5f; }

float Quad(float t) { return t * t; }
float Cubic(float t) { return t * t * t; }
float Quart(float t) { return t * t * t * t; }
float Sine(float t) { return 1 - std::cos(t * kPi * 0.5f); }
// At 0 the power is still 2^-10, about 0.001, hence the explicit zero.
float Expo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1)); }
// Negative until t passes kBack / (kBack + 1), about 0.63, which gives the pull-back.
float Back(float t) { return t * t * ((kBack + 1) * t - kBack); }
float BackInOutHalf(float t) { return t * t * ((kBackInOut + 1) * t - kBackInOut); }

}  // namespace

float EaseValue(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return Sine(t);
        case Ease::OutSine:
            return 1 - Sine(1 - t);
        case Ease::InOutSine:
            return InOut(t, Sine);
        case Ease::InQuad:
            return Quad(t);
        case Ease::OutQuad:
            return 1 - Quad(1 - t);
        case Ease::InOutQuad:
            return InOut(t, Quad);
        case Ease::InCubic:
            return Cubic(t);
        case Ease::OutCubic:
            return 1 - Cubic(1 - t);
        case Ease::InOutCubic:
            return InOut(t, Cubic);
        case Ease::InQuart:
            return Quart(t);
        case Ease::OutQuart:
            return 1 - Quart(1 - t);
        case Ease::InOutQuart:
            return InOut(t, Quart);
        case Ease::InExpo:
            return Expo(t);
        case Ease::OutExpo:
            return 1 - Expo(1 - t);
        case Ease::InOutExpo:
            return InOut(t, Expo);
        case Ease::InBack:
            return Back(t);
        case Ease::OutBack:
            return 1 - Back(1 - t);
        case Ease::InOutBack:
            return InOut(t, BackInOutHalf);
    }
    // Reached only by a value outside the enumerators, which then eases linearly.
    return t;
}

}  // namespace apogee
