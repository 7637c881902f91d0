// Timers: the accumulator against the frame step, the three end-of-period behaviours, pause and
// resume, progress values, creation from callbacks, cancelling and ownership by the root.

#include "runtime/timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "runtime/logic_node_mgr.h"

namespace apogee::test {
namespace {

constexpr const char* kDelayNullLine = "Timer::DelayTimer-> delayCallBack is Null";
constexpr const char* kProgressNullLine = "Timer::ProgressTimer-> progressCallBack is Null";

// Steps the engine at a steady frame step (up to 1 s, above the default clamp). The root exists
// from the start; it runs its first frame in the first Tick.
class TimerTest : public ::testing::Test {
protected:
    // The clamp is raised before any frame runs; a step cut short by it would break the exact sums
    // the tests expect.
    TimerTest() {
        h->time().SetMaximumDeltaTime(1.0f);
        root = LogicNodeMgr::Instance();
    }
    void Tick(float step, int frames = 1) { h.StepWith(step, frames); }

    // Callbacks from this helper share the one counter, so a test that runs several cases has to
    // set it back to 0 between them.
    DelayCallBack CountFires() {
        return DelayCallBack::From([this] { ++fires; });
    }
    ProgressCallBack RecordProgress() {
        return ProgressCallBack::From([this](float p) { progress.push_back(p); });
    }

    Harness h;
    LogicNodeMgr* root = nullptr;
    int fires = 0;
    std::vector<float> progress;
};

TEST_F(TimerTest, OnceDelayOfTwoSecondsAtHalfSecondStepsFiresOnTheFifthUpdate) {
    auto timer = Timer::DelayTimer(2.0f, CountFires(), TimerType::Once, true);
    ASSERT_NE(timer, nullptr);
    struct After {
        float accum;
        int fires;
        bool accuming;
        bool attached;
    };
    // Each row is the state after one update. A period ends only when the sum is greater than the
    // duration: the fourth update gives 2.0, which is not greater, and the fifth gives 2.5, which
    // fires and is then held at 2.0. Steps of 0.5 are exact in binary, so the floats can be
    // compared for equality.
    const After expected[] = {
        {0.5f, 0, true, true},   {1.0f, 0, true, true},
        {1.5f, 0, true, true},   {2.0f, 0, true, true},  // exactly the duration: not passed yet
        {2.0f, 1, false, true},                          // passed: fires, stops, asks for its detach
        {2.0f, 1, false, false},                         // the frame start applied the detach
        {2.0f, 1, false, false},
    };
    int update = 0;
    for (const After& e : expected) {
        SCOPED_TRACE(++update);
        Tick(0.5f);
        EXPECT_EQ(timer->TimerAccum(), e.accum);
        EXPECT_EQ(fires, e.fires);
        EXPECT_EQ(timer->IsAccuming(), e.accuming);
        EXPECT_EQ(root->FindLeaf(timer.get()) != nullptr, e.attached);
    }
}

TEST_F(TimerTest, LoopDiscardsTheOvershootAndFiresEveryUpdateWhenTheStepIsLonger) {
    auto timer = Timer::DelayTimer(0.1f, CountFires(), TimerType::Loop, true);
    // Each step of 0.15 is already greater than 0.1, so each update ends a period. A long step
    // still fires once, however far it overshoots.
    for (int update = 1; update <= 4; ++update) {
        Tick(0.15f);
        EXPECT_EQ(fires, update);
        EXPECT_EQ(timer->TimerAccum(), 0.0f);  // restarted from 0, not from the 0.05 s excess
        EXPECT_TRUE(timer->IsAccuming());
    }
    EXPECT_NE(root->FindLeaf(timer.get()), nullptr);
}

TEST_F(TimerTest, LoopKeepsItsPeriodWhenTheStepDividesIt) {
    // Because reaching 1.0 exactly is not enough, a period of 1 s takes three steps of 0.5 s, not
    // two.
    auto timer = Timer::DelayTimer(1.0f, CountFires(), TimerType::Loop, true);
    Tick(0.5f, 3);  // 0.5, 1.0, 1.5: fires
    EXPECT_EQ(fires, 1);
    Tick(0.5f, 3);  // 0.5, 1.0, 1.5: fires again
    EXPECT_EQ(fires, 2);
}

TEST_F(TimerTest, LoopStopStopsAfterOnePeriodAndResumeRestartsIt) {
    auto timer = Timer::DelayTimer(1.0f, CountFires(), TimerType::LoopStop, true);
    Tick(0.5f, 3);
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(timer->IsAccuming());
    // The sum goes back to 0 when the timer stops, so the Resume below begins a whole new period
    // and needs three more steps.
    EXPECT_EQ(timer->TimerAccum(), 0.0f);
    Tick(0.5f, 4);
    EXPECT_EQ(fires, 1);
    EXPECT_NE(root->FindLeaf(timer.get()), nullptr);  // stays attached
    timer->Resume();
    EXPECT_TRUE(timer->IsAccuming());
    Tick(0.5f, 3);
    EXPECT_EQ(fires, 2);
}

TEST_F(TimerTest, AFiredOnceTimerCannotBeResumed) {
    auto timer = Timer::DelayTimer(1.0f, CountFires(), TimerType::Once, true);
    Tick(0.5f, 3);
    ASSERT_EQ(fires, 1);
    // A spent Once timer keeps its sum at the duration instead of 0. That tells it apart from a
    // paused one, and Resume leaves it stopped.
    EXPECT_EQ(timer->TimerAccum(), timer->TimerDuration());
    timer->Resume();
    EXPECT_FALSE(timer->IsAccuming());
    timer->Reset();  // detached: no visible effect
    Tick(0.5f, 6);
    EXPECT_EQ(fires, 1);
}

TEST_F(TimerTest, PauseThenResumeContinuesFromTheAccumulatedTime) {
    auto timer = Timer::DelayTimer(2.0f, CountFires(), TimerType::Once, true);
    Tick(0.5f, 2);
    timer->Pause();
    // Paused frames add nothing: the sum stays at 1.0, two later steps bring it to 2.0, and the
    // third passes the duration and fires.
    Tick(0.5f, 3);
    EXPECT_EQ(timer->TimerAccum(), 1.0f);
    EXPECT_FALSE(timer->IsAccuming());
    timer->Resume();
    Tick(0.5f, 2);
    EXPECT_EQ(timer->TimerAccum(), 2.0f);
    EXPECT_EQ(fires, 0);
    Tick(0.5f);
    EXPECT_EQ(fires, 1);
}

TEST_F(TimerTest, ATimerCreatedStoppedWaitsForResetOrResume) {
    // With the sum still at 0, Reset and Resume must give the same result, so both run through one
    // body by way of a member pointer.
    struct Case {
        const char* title;
        void (Timer::*start)();
    };
    const Case cases[] = {{"Reset", &Timer::Reset}, {"Resume", &Timer::Resume}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        fires = 0;
        // The last argument decides whether the timer starts counting at once; with false it waits
        // at 0 through all five frames.
        auto timer = Timer::DelayTimer(1.0f, CountFires(), TimerType::Once, false);
        Tick(0.5f, 5);
        EXPECT_EQ(fires, 0);
        EXPECT_EQ(timer->TimerAccum(), 0.0f);
        ((*timer).*c.start)();
        Tick(0.5f, 3);
        EXPECT_EQ(fires, 1);
    }
}

TEST_F(TimerTest, ResetRestartsARunningTimerFromZero) {
    auto timer = Timer::DelayTimer(1.0f, CountFires(), TimerType::Once, true);
    Tick(0.5f, 2);
    timer->Reset();
    EXPECT_EQ(timer->TimerAccum(), 0.0f);
    Tick(0.5f, 2);
    EXPECT_EQ(fires, 0);
    Tick(0.5f);
    EXPECT_EQ(fires, 1);
}

TEST_F(TimerTest, ProgressReportsTheFractionAndExactlyOneWhenAPeriodEnds) {
    struct Case {
        TimerType type;
        std::vector<float> reports;  // over seven updates of 0.25 s
    };
    // The fourth report is 1.0 because the sum equals the duration; the fifth is 1.0 because the
    // period ends at 1.25. Loop then starts again at 0.25 and fills all seven updates, while the
    // other two fall silent after five.
    const Case cases[] = {
        {TimerType::Once, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {TimerType::Loop, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 0.25f, 0.5f}},
        {TimerType::LoopStop, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        progress.clear();
        auto timer = Timer::ProgressTimer(1.0f, RecordProgress(), c.type, true);
        Tick(0.25f, 7);
        EXPECT_EQ(progress, c.reports);
        // A Loop timer would otherwise go on reporting into the next case's list.
        timer->Cancel();
    }
}

TEST_F(TimerTest, TheLastReportOfAOnceTimerComesAfterItAskedForItsDetach) {
    std::shared_ptr<Timer> timer;
    std::vector<bool> attachQueued;
    // Notes at each report whether exactly one change is queued with the root. The first sum
    // equals 0.5 and queues nothing; the second passes it, so the detach is already waiting when
    // the final report is made.
    timer = Timer::ProgressTimer(
        0.5f, ProgressCallBack::From([&](float) { attachQueued.push_back(root->QueuedChangeCount() == 1); }),
        TimerType::Once, true);
    Tick(0.5f, 2);
    EXPECT_EQ(attachQueued, (std::vector<bool>{false, true}));
}

TEST_F(TimerTest, FactoriesAttachToTheUpdatePhaseWithProgressTimersFirst) {
    std::vector<std::string> order;
    // A duration of 0 lets both timers fire in a single Tick. The delay timer is created first on
    // purpose: the order seen below then comes from the priorities, 1 before 0, and not from
    // creation.
    auto delay = Timer::DelayTimer(0.0f, DelayCallBack::From([&] { order.push_back("delay"); }), TimerType::Loop, true);
    auto prog = Timer::ProgressTimer(0.0f, ProgressCallBack::From([&](float) { order.push_back("progress"); }),
                                     TimerType::Loop, true);
    const LogicLeaf* delayLeaf = root->FindLeaf(delay.get());
    const LogicLeaf* progLeaf = root->FindLeaf(prog.get());
    ASSERT_NE(delayLeaf, nullptr);
    ASSERT_NE(progLeaf, nullptr);
    EXPECT_EQ(delayLeaf->type, LogicType::Update);
    EXPECT_EQ(delayLeaf->logicPriority, 0);
    EXPECT_EQ(progLeaf->type, LogicType::Update);
    EXPECT_EQ(progLeaf->logicPriority, 1);
    Tick(0.25f);
    EXPECT_EQ(order, (std::vector<std::string>{"progress", "delay"}));
}

TEST_F(TimerTest, FactoriesRefuseAMissingCallback) {
    EXPECT_EQ(Timer::DelayTimer(1.0f, DelayCallBack{}, TimerType::Once, true), nullptr);
    EXPECT_EQ(Timer::ProgressTimer(1.0f, ProgressCallBack{}, TimerType::Once, true), nullptr);
    // A refusal logs one error per factory, returns null and leaves nothing attached to the root.
    EXPECT_EQ(h.LinesAt(LogLevel::Error), (std::vector<std::string>{kDelayNullLine, kProgressNullLine}));
    EXPECT_EQ(root->LeafCount(), 0u);
}

TEST_F(TimerTest, ATimerCreatedInsideAnotherTimersCallbackIsFirstUpdatedOneFrameLater) {
    std::vector<uint64_t> innerFrames;
    uint64_t firedAt = 0;
    auto outer = Timer::DelayTimer(0.5f, DelayCallBack::From([&] {
                                       firedAt = h->time().FrameCount();
                                       // The returned pointer is dropped, so the root's share
                                       // alone keeps the inner timer alive.
                                       Timer::ProgressTimer(10.0f, ProgressCallBack::From([&](float p) {
                                                                innerFrames.push_back(h->time().FrameCount());
                                                                progress.push_back(p);
                                                            }),
                                                            TimerType::Once, true);
                                   }),
                                   TimerType::Once, true);
    Tick(0.5f, 4);
    // The outer sum is 0.5 in frame 1 and 1.0 in frame 2, where it fires. The inner timer joins in
    // frame 3 and reports 0.5 / 10 = 0.05, then 1.0 / 10 = 0.1 in frame 4.
    ASSERT_EQ(firedAt, 2u);
    EXPECT_EQ(innerFrames, (std::vector<uint64_t>{3, 4}));
    EXPECT_EQ(progress, (std::vector<float>{0.05f, 0.1f}));
}

TEST_F(TimerTest, AFireAndForgetTimerLivesThroughItsRegistrationAlone) {
    // The returned shared_ptr dies with this statement and a weak_ptr owns nothing, so the timer's
    // life from here on shows how long the root holds it.
    std::weak_ptr<Timer> watch = Timer::DelayTimer(1.0f, CountFires(), TimerType::Once, true);
    ASSERT_FALSE(watch.expired());
    Tick(0.5f, 2);
    EXPECT_FALSE(watch.expired());
    Tick(0.5f);  // fires and asks for its detach
    EXPECT_EQ(fires, 1);
    EXPECT_FALSE(watch.expired());
    Tick(0.5f);  // detached at the frame start: released
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(root->LeafCount(), 0u);
}

TEST_F(TimerTest, CancelIsDeferredInsideTheWalkAndImmediateOutsideIt) {
    std::shared_ptr<Timer> self;
    // The callback takes self by reference because it is still empty when the lambda is made; a
    // copy would stay null. It is filled before the first Tick can run the callback.
    self = Timer::ProgressTimer(10.0f, ProgressCallBack::From([&](float p) {
                                    progress.push_back(p);
                                    self->Cancel();
                                }),
                                TimerType::Loop, true);
    auto outside = Timer::DelayTimer(10.0f, CountFires(), TimerType::Loop, true);
    Tick(0.5f);
    EXPECT_NE(root->FindLeaf(self.get()), nullptr);  // asked from its own callback: queued
    Tick(0.5f);
    EXPECT_EQ(root->FindLeaf(self.get()), nullptr);
    EXPECT_EQ(progress, (std::vector<float>{0.05f}));
    EXPECT_EQ(self->TimerAccum(), 0.5f);  // Cancel leaves the fields as they were
    EXPECT_TRUE(self->IsAccuming());

    outside->Cancel();  // a UI callback between frames
    EXPECT_EQ(root->FindLeaf(outside.get()), nullptr);
    self.reset();
}

TEST_F(TimerTest, CancelWithoutARootDoesNothingAndCreatesNone) {
    auto timer = Timer::DelayTimer(1.0f, CountFires(), TimerType::Once, true);
    std::weak_ptr<Timer> fireAndForget = Timer::DelayTimer(1.0f, CountFires(), TimerType::Once, true);
    // The root pointer held by the fixture must not be used after this.
    h->Destroy(root->gameObject());
    Tick(0.5f);
    EXPECT_TRUE(fireAndForget.expired());  // timers die with the root
    timer->Cancel();
    timer->Reset();
    // Cancel and Reset must not reach for the root through Instance(), which would create a new
    // one just to detach from it.
    EXPECT_FALSE(LogicNodeMgr::IsInitialized());
    EXPECT_EQ(h->Find("LogicNodeMgr"), nullptr);
    EXPECT_EQ(fires, 0);
}

TEST_F(TimerTest, ZeroDurationFiresOnTheFirstPositiveStepAndReportsZeroBefore) {
    auto delay = Timer::DelayTimer(0.0f, CountFires(), TimerType::Once, true);
    auto prog = Timer::ProgressTimer(0.0f, RecordProgress(), TimerType::Loop, true);
    // With a step of 0 the sum is 0, which is not greater than the duration of 0, so nothing
    // fires. The next step of 0.25 is greater and ends both periods.
    Tick(0.0f);
    EXPECT_EQ(fires, 0);
    EXPECT_EQ(progress, (std::vector<float>{0.0f}));  // 0 / 0 is reported as 0
    Tick(0.25f);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 1.0f}));
}

TEST_F(TimerTest, UpdatingATimerOutsideAWalkSurvivesItsOwnDetach) {
    Tick(0.25f);  // gives the clock a positive step
    std::weak_ptr<Timer> watch = Timer::ProgressTimer(0.0f, RecordProgress(), TimerType::Once, true);
    // The temporary share from lock() is gone after this statement, so the call below runs with
    // the root as sole owner.
    Timer* raw = watch.lock().get();
    ASSERT_NE(raw, nullptr);
    // Not in a walk: the Cancel inside detaches at once and drops the root's only share.
    raw->OnUpdate();
    // The final report comes after the detach, so the timer has to stay alive until OnUpdate is
    // done, and is released only then.
    EXPECT_EQ(progress, (std::vector<float>{1.0f}));
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(root->LeafCount(), 0u);
}

}  // namespace
}  // namespace apogee::test
