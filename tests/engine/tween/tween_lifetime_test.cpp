#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "harness/harness.h"

namespace apogee {
namespace {

constexpr float kFrame = 1 / 60.0f;

// Starts a tween from its frame hook and reads the value in its late-frame hook.
class TweenInUpdate : public Component {
    APOGEE_COMPONENT(TweenInUpdate, Component)
public:
    void Update() override {
        if (!started) Tweens::Move(transform(), {0, 3, 0}, 0.05f).SetEase(Ease::Linear);
        started = true;
    }
    void LateUpdate() override { seenLate.push_back(transform().Position().y); }
    bool started = false;
    std::vector<float> seenLate;
};

class TweenLifetime : public ::testing::Test {
protected:
    Transform& Node(const std::string& name = "node") { return h.Create(name).transform(); }
    TweenManager& tweens() { return h->Module<TweenManager>(); }

    int calls = 0;
    test::Harness h;
};

// Destroys an object from its frame hook, before the frame's tweens run, and notes where the
// object stood then and in the late-frame hook after the tweens (its memory lives until the
// end of the frame).
class DestroyInUpdate : public Component {
    APOGEE_COMPONENT(DestroyInUpdate, Component)
public:
    explicit DestroyInUpdate(Transform* victim) : m_victim(victim) {}
    void Update() override {
        if (!m_victim) return;
        atDestroy = m_victim->Position();
        engine().Destroy(m_victim->gameObject());
    }
    void LateUpdate() override {
        if (!m_victim) return;
        afterTweens = m_victim->Position();
        m_victim = nullptr;
    }
    Vec3 atDestroy;
    Vec3 afterTweens;

private:
    Transform* m_victim;
};

// A component whose method serves as a completion callback.
class CallbackOwner : public Component {
    APOGEE_COMPONENT(CallbackOwner, Component)
public:
    int* hits = nullptr;
    void Done() { ++*hits; }
};

TEST_F(TweenLifetime, DestroyedTargetEndsItsTweensQuietly) {
    Transform& target = Node();
    const Tween move = Tweens::Move(target, {5, 0, 0}, 1.0f).OnComplete([this] { ++calls; });
    const Tween shake = Tweens::ShakePosition(target, 1.0f);
    h.StepWith(kFrame, 5);
    h->Destroy(target.gameObject());
    h.StepWith(kFrame);  // freed at the end of this frame; the tweens only hold checked refs
    h.StepWith(kFrame, 90);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(shake.IsActive());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens().ActiveCount(), 0);
    move.SetEase(Ease::Linear).OnComplete([this] { ++calls; });  // stale handles do nothing
    move.Complete();
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenLifetime, TargetDestroyedEarlierInTheSameFrameIsNotWritten) {
    Transform& target = Node("target");
    Tweens::Move(target, {5, 0, 0}, 1.0f).OnComplete([this] { ++calls; });
    h.StepWith(kFrame);
    // The killer starts next frame and destroys the target in its first frame hook.
    DestroyInUpdate& killer = Node("killer").gameObject().AddComponent<DestroyInUpdate>(&target);
    h.StepWith(kFrame);
    EXPECT_GT(killer.atDestroy.x, 0.0f);
    EXPECT_EQ(killer.afterTweens, killer.atDestroy);
    h.StepWith(kFrame, 3);
    EXPECT_EQ(tweens().ActiveCount(), 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenLifetime, UpdatesBetweenTheFrameHooksAndTheLateHooks) {
    TweenInUpdate& c = Node().gameObject().AddComponent<TweenInUpdate>();
    h.StepWith(0.025f, 3);
    // Started in the frame hook, the tween has moved by the late hook of the same frame.
    ASSERT_EQ(c.seenLate.size(), 3u);
    EXPECT_NEAR(c.seenLate[0], 1.5f, 1e-5f);
    EXPECT_EQ(c.seenLate[1], 3.0f);
    EXPECT_EQ(c.seenLate[2], 3.0f);
}

TEST_F(TweenLifetime, KillByHandleStopsWhereItIsWithoutCallback) {
    Transform& t = Node();
    const Tween tween = Tweens::Move(t, {10, 0, 0}, 1.0f).OnComplete([this] { ++calls; });
    h.StepWith(kFrame, 10);
    const Vec3 at = t.Position();
    tween.Kill();
    h.StepWith(kFrame, 60);
    EXPECT_EQ(t.Position(), at);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenLifetime, CompleteJumpsToTheEndAndCallsBackOnce) {
    Transform& t = Node();
    const Tween tween = Tweens::Scale(t, 2.0f, 1.0f).OnComplete([this] { ++calls; });
    tween.Complete();  // even before its first update
    EXPECT_EQ(t.LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(calls, 1);
    tween.Complete();
    h.StepWith(kFrame, 70);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenLifetime, KillByTargetEndsOnlyThatTargetsTweens) {
    Transform& a = Node("a");
    Transform& b = Node("b");
    Tweens::Move(a, {1, 0, 0}, 1.0f).OnComplete([this] { ++calls; });
    Tweens::Scale(a, 3.0f, 1.0f).OnComplete([this] { ++calls; });
    const Tween other = Tweens::Move(b, {1, 0, 0}, 1.0f);
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(other.IsActive());
    Tweens::Move(a, {4, 0, 0}, 1.0f).OnComplete([this] { ++calls; });
    EXPECT_EQ(Tweens::Kill(a, true), 1);  // completing: end value and callback
    EXPECT_EQ(a.Position(), (Vec3{4, 0, 0}));
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenLifetime, CompletingKillLeavesTweensItsCallbacksStart) {
    Transform& t = Node();
    Tweens::Scale(t, 1.2f, 0.2f).OnComplete([&t] { Tweens::Scale(t, 1.0f, 0.2f); });
    EXPECT_EQ(Tweens::Kill(t, true), 1);
    EXPECT_EQ(tweens().ActiveCount(), 1);
}

TEST_F(TweenLifetime, ChainedTweenStartsWithTheNextFrame) {
    // A pulse: out over 0.2 s, then back over 0.2 s, as the stage pulses do.
    Transform& stage = Node();
    Tweens::Scale(stage, {1.2f, 1, 1.2f}, 0.2f).OnComplete([this, &stage] {
        Tweens::Scale(stage, 1.0f, 0.2f).OnComplete([this] { ++calls; });
    });
    h.StepWith(kFrame, 12);
    EXPECT_EQ(stage.LocalScale(), (Vec3{1.2f, 1, 1.2f}));
    EXPECT_EQ(tweens().ActiveCount(), 1);
    h.StepWith(kFrame, 11);
    EXPECT_EQ(calls, 0);
    h.StepWith(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(stage.LocalScale(), (Vec3{1, 1, 1}));
}

TEST_F(TweenLifetime, CallbackBoundToADestroyedComponentDoesNothing) {
    Transform& t = Node("target");
    CallbackOwner& owner = Node("owner").gameObject().AddComponent<CallbackOwner>();
    owner.hits = &calls;
    Tweens::Move(t, {1, 0, 0}, 0.1f).OnComplete(MakeCallback<&CallbackOwner::Done>(&owner));
    h->Destroy(owner.gameObject());
    h.StepWith(kFrame, 10);
    EXPECT_EQ(t.Position(), (Vec3{1, 0, 0}));  // the tween itself ran to its end
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenLifetime, RunsInGameTimeAndPausesAtTimeScaleZero) {
    Transform& t = Node();
    Tweens::Move(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
    h->time().SetTimeScale(0);
    h.StepWith(kFrame, 60);
    EXPECT_EQ(t.Position(), (Vec3{0, 0, 0}));
    h->time().SetTimeScale(2);
    h.StepWith(kFrame, 7);  // 7 frames at double speed: 0.2333 s of 0.5
    EXPECT_NEAR(t.Position().x, 14.0f / 30.0f, 1e-4f);
    h.StepWith(kFrame, 8);
    EXPECT_EQ(t.Position(), (Vec3{1, 0, 0}));
}

TEST_F(TweenLifetime, DelayWaitsAndReadsTheStartValueWhenItStarts) {
    Transform& t = Node();
    Tweens::Move(t, {10, 0, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([this] { ++calls; });
    h.StepWith(kFrame, 20);
    EXPECT_EQ(t.Position(), (Vec3{0, 0, 0}));
    t.SetPosition({4, 0, 0});  // moved while the tween waits
    h.StepWith(kFrame, 25);    // 0.25 s into the move from x = 4
    EXPECT_NEAR(t.Position().x, 7.0f, 1e-3f);
    h.StepWith(kFrame, 15);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.Position(), (Vec3{10, 0, 0}));
}

TEST_F(TweenLifetime, ZeroDurationAndZeroSpeedEndOnTheFirstUpdate) {
    Transform& t = Node();
    Tweens::Move(t, {1, 1, 1}, 0).OnComplete([this] { ++calls; });
    Tweens::Scale(t, 2.0f, 0).SetSpeedBased().OnComplete([this] { ++calls; });
    EXPECT_EQ(t.Position(), (Vec3{0, 0, 0}));  // nothing happens until the frame's tween point
    h.StepWith(kFrame);
    EXPECT_EQ(t.Position(), (Vec3{1, 1, 1}));
    EXPECT_EQ(t.LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(calls, 2);
}

TEST_F(TweenLifetime, TwoTweensOnOneNodeBothRunAndTheLaterWritesLast) {
    Transform& t = Node();
    Tweens::Move(t, {1, 0, 0}, 0.5f);
    Tweens::Move(t, {0, 1, 0}, 0.5f).OnComplete([this] { ++calls; });
    h.StepSeconds(0.5f);
    EXPECT_EQ(t.Position(), (Vec3{0, 1, 0}));
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenLifetime, SlotsAreReusedSoTheTableStaysSmall) {
    Transform& t = Node();
    for (int i = 0; i < 200; ++i) {
        Tweens::Scale(t, 1.0f + static_cast<float>(i % 2), 0.05f);
        h.StepWith(kFrame, 3);
    }
    EXPECT_EQ(tweens().ActiveCount(), 0);
    const Tween a = Tweens::Move(t, {1, 0, 0}, 1);
    const Tween b = Tweens::Move(t, {2, 0, 0}, 1);
    EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace apogee
