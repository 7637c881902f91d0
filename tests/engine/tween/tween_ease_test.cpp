/*
 * Checks the easing curves as plain functions from progress to value: exact ends, clamping outside
 * 0 to 1, a steady rise, and some values worked out by hand. The loops run over one hand-written
 * table of curves, and the three that leave the 0 to 1 range on purpose are kept out of the range
 * check and tested on their own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"

namespace apogee {
namespace {

// A curve missing from this table is skipped by both loops without any failure, so a new one must
// be added here.
constexpr Ease kAll[] = {Ease::Linear,    Ease::InSine,    Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
                         Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
                         Ease::InQuart,   Ease::OutQuart,  Ease::InOutQuart, Ease::InExpo,    Ease::OutExpo,
                         Ease::InOutExpo, Ease::InBack,    Ease::OutBack,    Ease::InOutBack};

bool Overshoots(Ease e) { return e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack; }

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndIsClampedOutside) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        // Compared without tolerance: the ends must be exact, not merely close.
        EXPECT_EQ(EaseValue(e, 0), 0.0f);
        EXPECT_EQ(EaseValue(e, 1), 1.0f);
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(e, 1.5f), 1.0f);
    }
}

TEST(Ease, CurvesWithoutOvershootRiseSteadilyAndStayInRange) {
    for (Ease e : kAll) {
        if (Overshoots(e)) continue;
        SCOPED_TRACE(static_cast<int>(e));
        float previous = 0;
        for (int i = 1; i <= 100; ++i) {
            const float v = EaseValue(e, static_cast<float>(i) / 100.0f);
            EXPECT_GE(v, previous);
            EXPECT_LE(v, 1.0f);
            previous = v;
        }
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float value;
    };
    // InOut curves squeeze the In curve into the first half: InOutQuad at 0.25 is half of InQuad
    // at 0.5, 0.25 / 2 = 0.125, and 0.75 mirrors it as 1 - 0.125.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, std::pow(2.0f, -5.0f)},
        {Ease::OutExpo, 0.5f, 1 - std::pow(2.0f, -5.0f)},
        {Ease::InOutExpo, 0.25f, 0.5f * std::pow(2.0f, -5.0f)},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InOutExpo, 0.75f, 1 - 0.5f * std::pow(2.0f, -5.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.ease) << " at " << c.t);
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-5f);
    }
}

TEST(Ease, BackCurvesOvershootTheirEnds) {
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_LT(EaseValue(Ease::InOutBack, 0.1f), 0.0f);
    EXPECT_GT(EaseValue(Ease::InOutBack, 0.9f), 1.0f);
    // The two overshoots mirror each other, so the curve still passes through the middle.
    EXPECT_NEAR(EaseValue(Ease::InOutBack, 0.5f), 0.5f, 1e-5f);
}

}  // namespace
}  // namespace apogee
