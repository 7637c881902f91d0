/*
 * Checks how raw frame times turn into game time, unscaled time and 0.02 s fixed steps.
 * FixedCounter counts fixed steps until the frame hook stores the count and zeroes it, which
 * relies on a frame's fixed steps running before its Update. The counting tests first step with
 * zero time and clear the list, so the start frame is not counted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "harness/harness.h"

namespace apogee {
namespace {

class FixedCounter : public Component {
    APOGEE_COMPONENT(FixedCounter, Component)
public:
    void FixedUpdate() override {
        ++fixedThisFrame;
        // Read inside a fixed step, DeltaTime gives the length of that step, not of the frame.
        fixedDelta = engine().time().DeltaTime();
    }
    void Update() override {
        perFrame.push_back(fixedThisFrame);
        fixedThisFrame = 0;
    }
    int fixedThisFrame = 0;
    float fixedDelta = 0;
    std::vector<int> perFrame;
};

TEST(Time, FixedStepsPerFrameFollowUnevenFrameTimes) {
    test::Harness h;
    FixedCounter& c = h.Create("C").AddComponent<FixedCounter>();
    h.StepWith(0.0f);  // start
    c.perFrame.clear();
    // Accumulated: .016 -> 0, .066 -> 3 (.006 left), .010 -> 0, .040 -> 2, .020 -> 1
    for (float dt : {0.016f, 0.05f, 0.004f, 0.03f, 0.02f}) h.StepWith(dt);
    EXPECT_EQ(c.perFrame, (std::vector<int>{0, 3, 0, 2, 1}));
    EXPECT_FLOAT_EQ(c.fixedDelta, 0.02f);
}

TEST(Time, FrameStepIsClampedAndScaled) {
    test::Harness h;
    h.StepWith(5.0f);  // a long stall counts as a third of a second
    EXPECT_FLOAT_EQ(h->time().DeltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(h->time().UnscaledDeltaTime(), 1.0f / 3.0f);
    h->time().SetTimeScale(0.5f);
    h.StepWith(0.1f);
    EXPECT_FLOAT_EQ(h->time().DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(h->time().UnscaledDeltaTime(), 0.1f);
    // The scale applies only from the frame after it was set: 0.3333 + 0.05 here, against 0.3333 +
    // 0.1 unscaled.
    EXPECT_NEAR(h->time().GameTime(), 1.0f / 3.0f + 0.05f, 1e-6);
    EXPECT_NEAR(h->time().UnscaledTime(), 1.0f / 3.0f + 0.1f, 1e-6);
    EXPECT_EQ(h->time().FrameCount(), 2u);
    h.StepWith(-1.0f);  // a clock going backwards is no time at all
    EXPECT_FLOAT_EQ(h->time().DeltaTime(), 0.0f);
}

TEST(Time, FiftyHertzFramesGiveExactlyOneFixedStepEach) {
    test::Harness h;
    FixedCounter& c = h.Create("C").AddComponent<FixedCounter>();
    h.StepWith(0.0f);
    c.perFrame.clear();
    h.StepWith(0.02f, 500);  // float drift must not drop or double a step
    // A dropped or doubled step would store 0 or 2 and bring the number of ones below 500.
    EXPECT_EQ(std::count(c.perFrame.begin(), c.perFrame.end(), 1), 500);
}

}  // namespace
}  // namespace apogee
