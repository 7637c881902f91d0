/*
 * Checks the easing functions of MathUtilLite, mostly from one table of curves with their values
 * at 0, 0.5 and 1. Three tests walk that table: one compares the stored values, one checks that a
 * curve scales to another range, and one checks that GetEaseValue picks the same function as the
 * row. The remaining tests pin what the table can't show, such as clamping, results that must be
 * exact, the peak of spring, and punch and clerp, which are not in the table.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/math_util_lite.h"

namespace apogee {
namespace {

using M = MathUtilLite;
using EaseFn = float (*)(float, float, float);

// The rows must stand in the order of the enum's numbers, because a test below compares each row's
// index with its type. The name only labels failures.
struct Curve {
    EaseType type;
    const char* name;
    EaseFn fn;
    // The ends are stored because not every curve reaches 0 and 1: easeInExpo begins at 2^-10 =
    // 0.0009765625 and easeOutExpo ends at 1 - 2^-10 = 0.9990234375.
    float at0, atHalf, at1;  // from 0 to 1
};

// Values at 0, 0.5 and 1 worked out by hand from each curve's formula.
const Curve kCurves[] = {
    {EaseType::easeInQuad, "easeInQuad", &M::easeInQuad, 0, 0.25f, 1},
    {EaseType::easeOutQuad, "easeOutQuad", &M::easeOutQuad, 0, 0.75f, 1},
    {EaseType::easeInOutQuad, "easeInOutQuad", &M::easeInOutQuad, 0, 0.5f, 1},
    {EaseType::easeInCubic, "easeInCubic", &M::easeInCubic, 0, 0.125f, 1},
    {EaseType::easeOutCubic, "easeOutCubic", &M::easeOutCubic, 0, 0.875f, 1},
    {EaseType::easeInOutCubic, "easeInOutCubic", &M::easeInOutCubic, 0, 0.5f, 1},
    {EaseType::easeInQuart, "easeInQuart", &M::easeInQuart, 0, 0.0625f, 1},
    {EaseType::easeOutQuart, "easeOutQuart", &M::easeOutQuart, 0, 0.9375f, 1},
    {EaseType::easeInOutQuart, "easeInOutQuart", &M::easeInOutQuart, 0, 0.5f, 1},
    {EaseType::easeInQuint, "easeInQuint", &M::easeInQuint, 0, 0.03125f, 1},
    {EaseType::easeOutQuint, "easeOutQuint", &M::easeOutQuint, 0, 0.96875f, 1},
    {EaseType::easeInOutQuint, "easeInOutQuint", &M::easeInOutQuint, 0, 0.5f, 1},
    {EaseType::easeInSine, "easeInSine", &M::easeInSine, 0, 0.29289322f, 1},
    {EaseType::easeOutSine, "easeOutSine", &M::easeOutSine, 0, 0.70710678f, 1},
    {EaseType::easeInOutSine, "easeInOutSine", &M::easeInOutSine, 0, 0.5f, 1},
    {EaseType::easeInExpo, "easeInExpo", &M::easeInExpo, 0.0009765625f, 0.03125f, 1},
    {EaseType::easeOutExpo, "easeOutExpo", &M::easeOutExpo, 0, 0.96875f, 0.9990234375f},
    {EaseType::easeInOutExpo, "easeInOutExpo", &M::easeInOutExpo, 0.00048828125f, 0.5f, 0.99951171875f},
    {EaseType::easeInCirc, "easeInCirc", &M::easeInCirc, 0, 0.1339746f, 1},
    {EaseType::easeOutCirc, "easeOutCirc", &M::easeOutCirc, 0, 0.8660254f, 1},
    {EaseType::easeInOutCirc, "easeInOutCirc", &M::easeInOutCirc, 0, 0.5f, 1},
    {EaseType::linear, "linear", &M::linear, 0, 0.5f, 1},
    {EaseType::spring, "spring", &M::spring, 0, 1.0510158f, 1},
    {EaseType::easeInBounce, "easeInBounce", &M::easeInBounce, 0, 0.234375f, 1},
    {EaseType::easeOutBounce, "easeOutBounce", &M::easeOutBounce, 0, 0.765625f, 1},
    {EaseType::easeInOutBounce, "easeInOutBounce", &M::easeInOutBounce, 0, 0.5f, 1},
    {EaseType::easeInBack, "easeInBack", &M::easeInBack, 0, -0.0876975f, 1},
    {EaseType::easeOutBack, "easeOutBack", &M::easeOutBack, 0, 1.0876975f, 1},
    {EaseType::easeInOutBack, "easeInOutBack", &M::easeInOutBack, 0, 0.5f, 1},
    {EaseType::easeInElastic, "easeInElastic", &M::easeInElastic, 0, -0.015625f, 1},
    {EaseType::easeOutElastic, "easeOutElastic", &M::easeOutElastic, 0, 1.015625f, 1},
    {EaseType::easeInOutElastic, "easeInOutElastic", &M::easeInOutElastic, 0, 0.5f, 1},
};

TEST(Easing, EveryCurveAtZeroHalfAndOne) {
    // A new curve needs a row here and also moves the first unknown number, 32, used in
    // UnknownTypeGivesZeroNotStart.
    ASSERT_EQ(std::size(kCurves), 32u);
    for (const Curve& c : kCurves) {
        EXPECT_NEAR(c.fn(0, 1, 0), c.at0, 1e-6f) << c.name;
        EXPECT_NEAR(c.fn(0, 1, 0.5f), c.atHalf, 2e-6f) << c.name;
        EXPECT_NEAR(c.fn(0, 1, 1), c.at1, 1e-6f) << c.name;
    }
}

TEST(Easing, CurvesScaleWithStartAndEnd) {
    // From 10 to 30 every curve is 10 + 20 * (its value from 0 to 1).
    for (const Curve& c : kCurves)
        for (float v : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f})
            EXPECT_NEAR(c.fn(10, 30, v), 10 + 20 * c.fn(0, 1, v), 1e-4f) << c.name << " at " << v;
}

TEST(Easing, GetEaseValueSelectsTheNamedCurve) {
    for (const Curve& c : kCurves) {
        // c is a reference into the array, so the pointer difference is the row index; a copy
        // would break it.
        EXPECT_EQ(static_cast<int>(c.type), static_cast<int>(&c - kCurves)) << c.name << " keeps its stored number";
        for (float v : {-0.5f, 0.0f, 0.1f, 0.33f, 0.5f, 0.75f, 0.99f, 1.0f, 1.5f}) {
            // The circular curves have no value outside 0..1 (a square root of a negative).
            const float expected = c.fn(2, -3, v);
            // Start 2 above end -3 and values outside 0..1 make both routes face a falling range
            // and the clamping rules. The results must be identical, not just near.
            const float got = M::GetEaseValue(c.type, 2, -3, v);
            EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected))) << c.name << " at " << v;
        }
    }
}

TEST(Easing, UnknownTypeGivesZeroNotStart) {
    // The start is 5, so a result of 0 shows that an unknown number doesn't fall back to start or
    // end.
    for (int type : {32, -1, 1000}) EXPECT_EQ(M::GetEaseValue(static_cast<EaseType>(type), 5, 9, 0.5f), 0.0f) << type;
}

TEST(Easing, ExactValuesAndClamping) {
    EXPECT_EQ(M::linear(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(M::linear(0, 10, -1), 0.0f);
    // No clamping here: 10 * 1.5 * 1.5 = 22.5, whereas linear above stops at the end value.
    EXPECT_EQ(M::easeInQuad(0, 10, 1.5f), 22.5f);
    EXPECT_EQ(M::easeInExpo(0, 1, 0), std::ldexp(1.0f, -10));
    EXPECT_EQ(M::easeOutExpo(0, 1, 1), 1.0f - std::ldexp(1.0f, -10));
    EXPECT_EQ(M::spring(0, 1, 1), 1.0f);
    EXPECT_EQ(M::spring(0, 1, 2), 1.0f);
    EXPECT_EQ(M::spring(0, 1, -1), 0.0f);
    // Equality is demanded because the table's tolerance of 1e-6 would let a curve stop just short
    // of its ends.
    for (EaseFn elastic : {&M::easeInElastic, &M::easeOutElastic, &M::easeInOutElastic}) {
        EXPECT_EQ(elastic(3, 7, 0), 3.0f);
        EXPECT_EQ(elastic(3, 7, 1), 7.0f);
    }
}

TEST(Easing, SpringOvershootsBeforeSettling) {
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::fmax(peak, M::spring(0, 1, static_cast<float>(i) / 100.0f));
    EXPECT_NEAR(peak, 1.084f, 0.002f);
}

TEST(Easing, PunchRestsAtBothEnds) {
    EXPECT_EQ(M::punch(5, 0), 0.0f);
    EXPECT_EQ(M::punch(5, 1), 0.0f);
    // amplitude * 2^-1 * sin(0.1 * 2pi / 0.3) = 5 * 0.5 * sin(2pi/3)
    EXPECT_NEAR(M::punch(5, 0.1f), 2.5f * std::sin(2.0943951f), 1e-5f);
}

// A difference beyond 180 is taken the other way round: 350 to 10 is -340, which becomes +20, so
// halfway is 360 and the end is 370. In the same way 0 to 270 becomes -90 and gives -45 halfway.
TEST(Easing, ClerpTakesTheShorterWayWithoutWrapping) {
    const struct {
        float start, end, value, expected;
    } cases[] = {
        {350, 10, 0.5f, 360},                      // through 360, not wrapped to 0
        {10, 350, 0.5f, 0},   {0, 180, 0.5f, 90},  // exactly 180: the direct way
        {180, 0, 0.5f, 90},   {0, 270, 0.5f, -45}, {20, 40, 0.25f, 25}, {350, 10, 1.0f, 370},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(M::clerp(c.start, c.end, c.value), c.expected)
            << c.start << " -> " << c.end << " at " << c.value;
}

}  // namespace
}  // namespace apogee
