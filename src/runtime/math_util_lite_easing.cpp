// The easing curves of MathUtilLite (Robert Penner's equations in the form this game always
// used). Only linear and spring clamp their input; the others extrapolate outside 0..1.

#include <cmath>

#include "runtime/math_util_lite.h"

namespace apogee {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// Length of one elastic oscillation, in units of the wave's input.
constexpr float kElasticPeriod = 0.3f;
// A quarter period of delay puts the wave at -1 for input 0, which the elastic curves need to meet
// their start value and their midpoint.
constexpr float kElasticPhase = kElasticPeriod / 4.0f;  // 0.075
// Sets how far the back curves overshoot: about 10 percent of the change.
constexpr float kBackS = 1.70158f;
// The in-out form plays each half at half height, so it needs a larger factor to keep the
// overshoot near 10 percent of the whole change.
constexpr float kBackInOutS = kBackS * 1.525f;  // 2.5949094

float Sin(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }
float Cos(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }
float Sqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
float Pow(float b, float e) { return static_cast<float>(std::pow(static_cast<double>(b), static_cast<double>(e))); }
float Clamp01f(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
// Gives -1 at 0, 0 at 0.075 and 1 at 0.15; callers multiply it by a power of two to make it grow
// or decay.
float ElasticWave(float w) { return Sin((w - kElasticPhase) * kTwoPi / kElasticPeriod); }

}  // namespace

// Each case forwards its arguments unchanged, so clamping is left to the chosen curve. A new
// EaseType needs a case here, or it yields 0 whatever start and end are. clerp and punch have no
// case and are called directly.
float MathUtilLite::GetEaseValue(EaseType easeType, float start, float end, float value) {
    switch (easeType) {
        case EaseType::easeInQuad:
            return easeInQuad(start, end, value);
        case EaseType::easeOutQuad:
            return easeOutQuad(start, end, value);
        case EaseType::easeInOutQuad:
            return easeInOutQuad(start, end, value);
        case EaseType::easeInCubic:
            return easeInCubic(start, end, value);
        case EaseType::easeOutCubic:
            return easeOutCubic(start, end, value);
        case EaseType::easeInOutCubic:
            return easeInOutCubic(start, end, value);
        case EaseType::easeInQuart:
            return easeInQuart(start, end, value);
        case EaseType::easeOutQuart:
            return easeOutQuart(start, end, value);
        case EaseType::easeInOutQuart:
            return easeInOutQuart(start, end, value);
        case EaseType::easeInQuint:
            return easeInQuint(start, end, value);
        case EaseType::easeOutQuint:
            return easeOutQuint(start, end, value);
        case EaseType::easeInOutQuint:
            return easeInOutQuint(start, end, value);
        case EaseType::easeInSine:
            return easeInSine(start, end, value);
        case EaseType::easeOutSine:
            return easeOutSine(start, end, value);
        case EaseType::easeInOutSine:
            return easeInOutSine(start, end, value);
        case EaseType::easeInExpo:
            return easeInExpo(start, end, value);
        case EaseType::easeOutExpo:
            return easeOutExpo(start, end, value);
        case EaseType::easeInOutExpo:
            return easeInOutExpo(start, end, value);
        case EaseType::easeInCirc:
            return easeInCirc(start, end, value);
        case EaseType::easeOutCirc:
            return easeOutCirc(start, end, value);
        case EaseType::easeInOutCirc:
            return easeInOutCirc(start, end, value);
        case EaseType::linear:
            return linear(start, end, value);
        case EaseType::spring:
            return spring(start, end, value);
        case EaseType::easeInBounce:
            return easeInBounce(start, end, value);
        case EaseType::easeOutBounce:
            return easeOutBounce(start, end, value);
        case EaseType::easeInOutBounce:
            return easeInOutBounce(start, end, value);
        case EaseType::easeInBack:
            return easeInBack(start, end, value);
        case EaseType::easeOutBack:
            return easeOutBack(start, end, value);
        case EaseType::easeInOutBack:
            return easeInOutBack(start, end, value);
        case EaseType::easeInElastic:
            return easeInElastic(start, end, value);
        case EaseType::easeOutElastic:
            return easeOutElastic(start, end, value);
        case EaseType::easeInOutElastic:
            return easeInOutElastic(start, end, value);
    }
    return 0.0f;  // a number outside the table
}

float MathUtilLite::easeInQuad(float start, float end, float value) {
    // c is the signed change, here and in the curves below, so a falling range works too. From 0
    // to 10, a value of 0.5 gives 2.5.
    const float c = end - start;
    return c * value * value + start;
}

float MathUtilLite::easeOutQuad(float start, float end, float value) {
    const float c = end - start;
    // From 0 to 10, a value of 0.5 gives 7.5. The parabola peaks at 1, so larger values come back
    // down and 2 returns start.
    return -c * value * (value - 2.0f) + start;
}

float MathUtilLite::easeInOutQuad(float start, float end, float value) {
    const float c = end - start;
    // Stretches the input to 0..2 so that each half of the curve spans one unit; the other in-out
    // polynomials do the same.
    float u = value / 0.5f;
    if (u < 1.0f) return c * 0.5f * u * u + start;
    // Restarts the second half at 0, where the formula gives c / 2, matching the end of the first
    // half.
    u -= 1.0f;
    return -c * 0.5f * (u * (u - 2.0f) - 1.0f) + start;
}

float MathUtilLite::easeInCubic(float start, float end, float value) {
    const float c = end - start;
    return c * value * value * value + start;
}

float MathUtilLite::easeOutCubic(float start, float end, float value) {
    const float c = end - start;
    // w runs from -1 to 0, so the cube plus 1 rises from 0 to 1: from 0 to 10, a value of 0.5
    // gives 8.75.
    const float w = value - 1.0f;
    return c * (w * w * w + 1.0f) + start;
}

float MathUtilLite::easeInOutCubic(float start, float end, float value) {
    const float c = end - start;
    float u = value / 0.5f;
    if (u < 1.0f) return c * 0.5f * u * u * u + start;
    // u now runs from -1 to 0. The bracket goes from 1 to 2, so this half starts at c / 2 and ends
    // at c.
    u -= 2.0f;
    return c * 0.5f * (u * u * u + 2.0f) + start;
}

float MathUtilLite::easeInQuart(float start, float end, float value) {
    const float c = end - start;
    return c * value * value * value * value + start;
}

float MathUtilLite::easeOutQuart(float start, float end, float value) {
    const float c = end - start;
    const float w = value - 1.0f;
    // An even power loses the sign of w, so the bracket is w^4 - 1 and the factor is -c, unlike
    // the cubic and quintic forms. A value of 0.5 covers 0.9375 of the change.
    return -c * (w * w * w * w - 1.0f) + start;
}

float MathUtilLite::easeInOutQuart(float start, float end, float value) {
    const float c = end - start;
    float u = value / 0.5f;
    if (u < 1.0f) return c * 0.5f * u * u * u * u + start;
    u -= 2.0f;
    // At the join u is -1 and the bracket is -1, giving c / 2; at the end it is -2, giving c.
    return -c * 0.5f * (u * u * u * u - 2.0f) + start;
}

float MathUtilLite::easeInQuint(float start, float end, float value) {
    const float c = end - start;
    return c * value * value * value * value * value + start;
}

float MathUtilLite::easeOutQuint(float start, float end, float value) {
    const float c = end - start;
    const float w = value - 1.0f;
    // The odd power keeps w negative, so adding 1 is enough: a value of 0.5 covers 0.96875 of the
    // change.
    return c * (w * w * w * w * w + 1.0f) + start;
}

float MathUtilLite::easeInOutQuint(float start, float end, float value) {
    const float c = end - start;
    float u = value / 0.5f;
    if (u < 1.0f) return c * 0.5f * u * u * u * u * u + start;
    u -= 2.0f;
    return c * 0.5f * (u * u * u * u * u + 2.0f) + start;
}

float MathUtilLite::easeInSine(float start, float end, float value) {
    const float c = end - start;
    // The cosine falls from 1 to 0 over the range, so the added c cancels it at the start.
    // Halfway, about 0.29 of the change is covered.
    return -c * Cos(value * kHalfPi) + c + start;
}

float MathUtilLite::easeOutSine(float start, float end, float value) {
    const float c = end - start;
    return c * Sin(value * kHalfPi) + start;
}

float MathUtilLite::easeInOutSine(float start, float end, float value) {
    const float c = end - start;
    // The cosine goes from 1 to -1, so the bracket runs from 0 to -2 and passes -1 at the
    // midpoint.
    return -c * 0.5f * (Cos(kPi * value) - 1.0f) + start;
}

float MathUtilLite::easeInExpo(float start, float end, float value) {
    const float c = end - start;
    // The power is 2^-10 at value 0, so the curve begins at start + c / 1024 and reaches end
    // exactly at 1.
    return c * Pow(2.0f, 10.0f * (value - 1.0f)) + start;
}

float MathUtilLite::easeOutExpo(float start, float end, float value) {
    const float c = end - start;
    // The reverse of easeInExpo: exact at 0, but c / 1024 short of end at 1. From 0 to 1024 it
    // finishes at 1023.
    return c * (-Pow(2.0f, -10.0f * value) + 1.0f) + start;
}

float MathUtilLite::easeInOutExpo(float start, float end, float value) {
    const float c = end - start;
    const float u = value / 0.5f;
    // w runs from -1 to 1 and is 0 at the midpoint, where both branches give c / 2. The outer ends
    // each miss their target by c / 2048.
    const float w = u - 1.0f;
    if (u < 1.0f) return c * 0.5f * Pow(2.0f, 10.0f * w) + start;
    return c * 0.5f * (-Pow(2.0f, -10.0f * w) + 2.0f) + start;
}

float MathUtilLite::easeInCirc(float start, float end, float value) {
    const float c = end - start;
    // Needs a value within -1..1; beyond that the root is of a negative number and the result is
    // NaN. A value of 0.6 covers 0.2 of the change.
    return -c * (Sqrt(1.0f - value * value) - 1.0f) + start;
}

float MathUtilLite::easeOutCirc(float start, float end, float value) {
    const float c = end - start;
    const float w = value - 1.0f;
    // The root needs w within -1..1, so the value must lie in 0..2.
    return c * Sqrt(1.0f - w * w) + start;
}

float MathUtilLite::easeInOutCirc(float start, float end, float value) {
    const float c = end - start;
    float u = value / 0.5f;
    if (u < 1.0f) return -c * 0.5f * (Sqrt(1.0f - u * u) - 1.0f) + start;
    // Moves the second half to -1..0: the root is 0 at the join and 1 at the end, giving c / 2 and
    // then c. Both roots stay real for values from -0.5 to 1.5.
    u -= 2.0f;
    return c * 0.5f * (Sqrt(1.0f - u * u) + 1.0f) + start;
}

float MathUtilLite::linear(float start, float end, float value) { return start + (end - start) * Clamp01f(value); }

float MathUtilLite::spring(float start, float end, float value) {
    // The clamp is required: above 1, the power below would take a negative base to a fractional
    // exponent and give NaN.
    const float v = Clamp01f(value);
    // Exactly 0 at v = 0 and 1 at v = 1, but it passes the target in between: v = 0.5 gives about
    // 1.05, so 0 to 10 reads about 10.5.
    const float shaped =
        (Sin(v * kPi * (0.2f + 2.5f * v * v * v)) * Pow(1.0f - v, 2.2f) + v) * (1.0f + 1.2f * (1.0f - v));
    return start + (end - start) * shaped;
}

float MathUtilLite::easeInBounce(float start, float end, float value) {
    const float c = end - start;
    // Plays easeOutBounce backwards and upside down. It is called with 0 and c so that start is
    // added only once.
    return c - easeOutBounce(0.0f, c, 1.0f - value) + start;
}

float MathUtilLite::easeOutBounce(float start, float end, float value) {
    // This is 2.75 squared, so k * v * v reaches exactly 1 at v = 1 / 2.75, where the first arc
    // meets the end value.
    constexpr float k = 7.5625f;
    const float c = end - start;
    float v = value;
    if (v < 1.0f / 2.75f) return c * (k * v * v) + start;
    if (v < 2.0f / 2.75f) {
        // Centres the arc on its lowest point, which is 0.75 of the change. Half a width away, k *
        // v * v adds 0.25, so both edges touch the end value. The next two arcs follow the same
        // pattern with 0.9375 and 0.984375; a changed offset must match its constant or the curve
        // jumps.
        v -= 1.5f / 2.75f;
        return c * (k * v * v + 0.75f) + start;
    }
    if (v < 2.5f / 2.75f) {
        v -= 2.25f / 2.75f;
        return c * (k * v * v + 0.9375f) + start;
    }
    v -= 2.625f / 2.75f;
    return c * (k * v * v + 0.984375f) + start;
}

float MathUtilLite::easeInOutBounce(float start, float end, float value) {
    const float c = end - start;
    // Each half runs a complete bounce at half height. The first ends at c / 2, which is where the
    // second starts.
    if (value < 0.5f) return easeInBounce(0.0f, c, value * 2.0f) * 0.5f + start;
    return easeOutBounce(0.0f, c, value * 2.0f - 1.0f) * 0.5f + c * 0.5f + start;
}

float MathUtilLite::easeInBack(float start, float end, float value) {
    const float c = end - start;
    // The bracket is negative until value is about 0.63, so the curve first moves away from end,
    // by up to about 10 percent of c.
    return c * value * value * ((kBackS + 1.0f) * value - kBackS) + start;
}

float MathUtilLite::easeOutBack(float start, float end, float value) {
    const float c = end - start;
    const float w = value - 1.0f;
    // The mirror of easeInBack: it passes end by about 10 percent, near value 0.58, then settles
    // back.
    return c * (w * w * ((kBackS + 1.0f) * w + kBackS) + 1.0f) + start;
}

float MathUtilLite::easeInOutBack(float start, float end, float value) {
    const float c = end - start;
    float u = value / 0.5f;
    if (u < 1.0f) return c * 0.5f * (u * u * ((kBackInOutS + 1.0f) * u - kBackInOutS)) + start;
    // The shifted half overshoots end as the first half undershoots start; at the join u * u is 1
    // and the bracket is 1, giving c / 2.
    u -= 2.0f;
    return c * 0.5f * (u * u * ((kBackInOutS + 1.0f) * u + kBackInOutS) + 2.0f) + start;
}

float MathUtilLite::easeInElastic(float start, float end, float value) {
    const float c = end - start;
    // The formula would leave a residue of about c / 2048 here, so the start is returned exactly.
    if (value == 0.0f) return start;
    if (value == 1.0f) return start + c;
    const float w = value - 1.0f;
    return -(c * Pow(2.0f, 10.0f * w) * ElasticWave(w)) + start;
}

float MathUtilLite::easeOutElastic(float start, float end, float value) {
    const float c = end - start;
    if (value == 0.0f) return start;
    // The decaying wave is still about c / 2048 from rest at 1, so the end is returned exactly.
    // Only an exact 1 is caught.
    if (value == 1.0f) return start + c;
    return c * Pow(2.0f, -10.0f * value) * ElasticWave(value) + c + start;
}

float MathUtilLite::easeInOutElastic(float start, float end, float value) {
    const float c = end - start;
    if (value == 0.0f) return start;
    const float u = value / 0.5f;
    if (u == 2.0f) return start + c;
    // At w = 0 the wave is -1, so both branches below give start + c / 2. The power grows up to
    // that point and decays after it.
    const float w = u - 1.0f;
    if (u < 1.0f) return -0.5f * (c * Pow(2.0f, 10.0f * w) * ElasticWave(w)) + start;
    return c * Pow(2.0f, -10.0f * w) * ElasticWave(w) * 0.5f + c + start;
}

float MathUtilLite::clerp(float start, float end, float value) {
    const float diff = end - start;
    // Crosses 360 upwards: 350 to 10 becomes a rise of 20, giving 360 halfway and 370 at the end.
    // Just one turn is corrected, so the angles should lie within a turn of each other.
    if (diff < -180.0f) return start + ((360.0f - start) + end) * value;
    // Crosses 0 downwards: 10 to 350 becomes a fall of 20 and ends at -10. A difference of exactly
    // 180 takes the plain path below.
    if (diff > 180.0f) return start - ((360.0f - end) + start) * value;
    return start + diff * value;
}

float MathUtilLite::punch(float amplitude, float value) {
    // At 1 the formula still leaves nearly a thousandth of the amplitude, so rest is forced.
    if (value == 0.0f || value == 1.0f) return 0.0f;
    // No phase shift here, so the swing starts from 0. An amplitude of 10 reaches about 5.9 at
    // value 0.075, then swings to both sides as it fades.
    return amplitude * Pow(2.0f, -10.0f * value) * Sin(value * kTwoPi / kElasticPeriod);
}

}  // namespace apogee
