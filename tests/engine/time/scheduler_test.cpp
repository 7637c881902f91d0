#include "engine/time/scheduler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "harness/harness.h"

namespace apogee {
namespace {

class Waiter : public Component {
    APOGEE_COMPONENT(Waiter, Component)
public:
    Routine Wait(float seconds) {
        co_await WaitSeconds(seconds);
        endedAt = engine().time().FrameCount();
    }
    void FixedUpdate() override { ++fixedSteps; }
    uint64_t endedAt = 0;
    int fixedSteps = 0;
};

const int kRates[] = {24, 25, 30, 48, 50, 60, 72, 90, 100, 120, 144, 165, 240};
const float kWaits[] = {0.5f, 0.6f, 1.0f, 2.0f};

// Frames a wait of `seconds` takes at `rate` frames a second: N*R when the steps divide it
// exactly, else the first frame past it.
int ExpectedFrames(float seconds, int rate) {
    const double frames = static_cast<double>(seconds) * rate;
    const double whole = std::round(frames);
    return std::fabs(frames - whole) < 1e-4 ? static_cast<int>(whole) : static_cast<int>(std::ceil(frames));
}

TEST(WaitSeconds, EndsInTheFirstFrameThatReachesTheDeadlineAtEveryCommonFrameRate) {
    for (int rate : kRates)
        for (float seconds : kWaits) {
            SCOPED_TRACE(testing::Message() << seconds << " s at " << rate << " Hz");
            test::Harness h({.frameStep = 1.0f / static_cast<float>(rate)});
            Waiter& w = h.Create("Waiter").AddComponent<Waiter>();
            h.Step(7);  // started between frames, some way into the game's time
            const uint64_t startFrame = h->time().FrameCount();
            w.StartRoutine(w.Wait(seconds));
            const int expected = ExpectedFrames(seconds, rate);
            h.Step(expected - 1);
            EXPECT_EQ(w.endedAt, 0u) << "ended a frame early";
            h.Step();
            EXPECT_EQ(w.endedAt, startFrame + static_cast<uint64_t>(expected));
        }
}

TEST(WaitSeconds, ChainedWaitsDoNotDriftAFrameEach) {
    // The launch's pattern: a burn of 0.6 s after another, ten times; 30 frames each at 50 Hz.
    struct Case {
        int rate;
        int framesPerBurn;
    };
    const Case cases[] = {{50, 30}, {60, 36}, {25, 15}, {100, 60}, {120, 72}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz");
        test::Harness h({.frameStep = 1.0f / static_cast<float>(c.rate)});
        Waiter& w = h.Create("Waiter").AddComponent<Waiter>();
        h.Step();
        uint64_t last = h->time().FrameCount();
        for (int burn = 0; burn < 10; ++burn) {
            w.StartRoutine(w.Wait(0.6f));
            w.endedAt = 0;
            for (int i = 0; i < 1000 && w.endedAt == 0; ++i) h.Step();
            EXPECT_EQ(w.endedAt - last, static_cast<uint64_t>(c.framesPerBurn)) << "burn " << burn;
            last = w.endedAt;
        }
    }
}

TEST(WaitSeconds, AFrameThatFallsRealTimeShortStillWaits) {
    // The allowance covers float rounding only: a frame a tenth of a millisecond short waits on.
    test::Harness h({.frameStep = 0.1f});
    Waiter& w = h.Create("Waiter").AddComponent<Waiter>();
    h.Step();
    w.StartRoutine(w.Wait(1.0f));
    h.StepWith(0.1f, 9);
    h.StepWith(0.0999f);
    EXPECT_EQ(w.endedAt, 0u);
    h.StepWith(0.001f);
    EXPECT_EQ(w.endedAt, h->time().FrameCount());
}

TEST(FixedStep, EveryRateGivesTheFixedStepsItsTimeHolds) {
    // 0.02 s fixed steps: after N*R frames of N seconds, exactly N*50 steps, at every rate.
    for (int rate : kRates)
        for (float seconds : kWaits) {
            const double frames = static_cast<double>(seconds) * rate;
            if (std::fabs(frames - std::round(frames)) > 1e-4) continue;
            SCOPED_TRACE(testing::Message() << seconds << " s at " << rate << " Hz");
            test::Harness h({.frameStep = 1.0f / static_cast<float>(rate)});
            Waiter& w = h.Create("Waiter").AddComponent<Waiter>();
            h.StepWith(0.0f);
            w.fixedSteps = 0;
            h.Step(static_cast<int>(std::round(frames)));
            EXPECT_EQ(w.fixedSteps, static_cast<int>(std::round(seconds * 50)));
        }
}

}  // namespace
}  // namespace apogee
