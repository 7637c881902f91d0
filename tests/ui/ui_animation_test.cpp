/*
 * Drives UIAnimation through a harness that moves time on by 0.1 s per step, and reads the results
 * from the object's position, colour or alpha, the callback counts and the number of running
 * plays. A play samples animationCurveShow and blends from the start value to the target by what
 * the curve gives. The straight curve lasts one second, so a wait of 12 steps is past its end. An
 * ease fills the same curve, and must do so before the play starts.
 */
#include "ui/ui_animation.h"

#include <gtest/gtest.h>

#include "engine/scenes/scene_loader.h"
#include "harness/harness.h"
#include "ui/ui_register.h"

namespace apogee {
namespace {

// A curve through (0, 0) and (1, 1), straight: the value at curve time t is t.
AnimationCurve Straight() { return AnimationCurve::Linear(0, 0, 1, 1); }

class UIAnimationTest : public testing::Test {
protected:
    // An animation built on an inactive object, so the test configures it before it enables.
    UIAnimation& Make(bool autoPlay = false) {
        // The caller activates the object once its own settings are made. With this curve and
        // these ends, x runs from 0 to 10 in one second.
        GameObject& go = h.Create("Animated");
        go.SetActive(false);
        UIAnimation& a = go.AddComponent<UIAnimation>();
        a.autoPlay = autoPlay;
        a.animationCurveShow = Straight();
        a.startVector3 = {0, 0, 0};
        a.targetVector3 = {10, 0, 0};
        return a;
    }
    float X(UIAnimation& a) { return a.transform().LocalPosition().x; }
    test::Harness h{{.frameStep = 0.1f}};
};

// Without selfSetTime the curve's last key sets the length and duration is ignored, so 3.0 with
// the flag off still lasts 1 s. With the flag on, the same curve is stretched to 3 s or squeezed
// to 0.5 s.
TEST_F(UIAnimationTest, APlayLastsTheCurvesLengthUnlessItSetsItsOwnTime) {
    struct Case {
        bool selfSetTime;
        float duration;
        float seconds;  // how long the play should last
    };
    for (const Case c : {Case{false, 3.0f, 1.0f}, Case{true, 3.0f, 3.0f}, Case{true, 0.5f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.selfSetTime << " " << c.duration);
        test::Harness local{{.frameStep = 0.1f}};
        GameObject& go = local.Create("A");
        UIAnimation& a = go.AddComponent<UIAnimation>();
        a.autoPlay = false;
        a.animationCurveShow = Straight();
        a.targetVector3 = {10, 0, 0};
        a.selfSetTime = c.selfSetTime;
        a.duration = c.duration;
        int finished = 0;
        a.callBack += Callback<void()>::From([&] { ++finished; });
        local.Step();
        a.ShowCurveAnimation();
        // Frames of 0.1 s; allow one frame either way for where the clock lands.
        const int frames = static_cast<int>(c.seconds / 0.1f + 0.5f);
        // A play of 3 s is 30 frames: after 28 it must still run, and after 31 it must have ended.
        local.Step(frames - 2);
        EXPECT_EQ(finished, 0);
        EXPECT_LT(a.transform().LocalPosition().x, 10.0f);
        local.Step(3);
        EXPECT_EQ(finished, 1);
        EXPECT_NEAR(a.transform().LocalPosition().x, 10.0f, 1e-3f);
        local.Step(5);
        EXPECT_EQ(finished, 1);
    }
}

// The curve holds 1.1 all along, so an unlimited blend would give 11 for x, 0.55 for green and
// 0.88 for alpha. Only the vector keeps the excess.
TEST_F(UIAnimationTest, VectorsOvershootWithTheCurveWhileColourAndAlphaStopAtTheTarget) {
    // A curve that ends at 1.1: held once it is past its end.
    const AnimationCurve overshoot = AnimationCurve::Linear(0, 1.1f, 1, 1.1f);
    UIAnimation& vec = Make();
    vec.animationCurveShow = overshoot;
    GameObject& tinted = h.Create("Tinted");
    tinted.AddComponent<UiImage>();
    UIAnimation& colour = tinted.AddComponent<UIAnimation>();
    colour.autoPlay = false;
    colour.animationType = AnimationType::ImgColor;
    colour.animationCurveShow = overshoot;
    colour.startColor = {0, 0, 0, 1};
    colour.targetColor = {1, 0.5f, 0, 1};
    GameObject& faded = h.Create("Faded");
    UIAnimation& alpha = faded.AddComponent<UIAnimation>();
    alpha.autoPlay = false;
    alpha.animationType = AnimationType::GroupAlpha;
    alpha.animationCurveShow = overshoot;
    alpha.startAlpha = 0;
    alpha.targetAlpha = 0.8f;
    vec.gameObject().SetActive(true);
    h.Step();
    vec.ShowCurveAnimation();
    colour.ShowCurveAnimation();
    alpha.ShowCurveAnimation();  // adds the canvas group it needs
    h.Step(15);
    EXPECT_NEAR(X(vec), 11.0f, 1e-4f);  // 10 % past the target
    const Color c = tinted.GetComponent<UiImage>()->GetColor();
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    ASSERT_NE(faded.GetComponent<CanvasGroup>(), nullptr);
    EXPECT_FLOAT_EQ(faded.GetComponent<CanvasGroup>()->Alpha(), 0.8f);
}

TEST_F(UIAnimationTest, StopEndsOnlyLoopPlays) {
    UIAnimation& loop = Make();
    loop.animationMode = WrapMode::Loop;
    UIAnimation& pingPong = Make();
    pingPong.animationMode = WrapMode::PingPong;
    loop.gameObject().SetActive(true);
    pingPong.gameObject().SetActive(true);
    loop.ShowCurveAnimation();
    pingPong.ShowCurveAnimation();
    // 2.5 s is well past the one-second curve, so two plays still running shows that both repeat.
    h.Step(25);
    EXPECT_EQ(h->scheduler().RunningCount(), 2u);
    loop.StopUIAnimation();
    pingPong.StopUIAnimation();  // ignored: ping-pong runs on
    h.Step(3);
    EXPECT_EQ(h->scheduler().RunningCount(), 1u);
    // The running count does not tell which of the two plays is left; a change in x does.
    const float before = X(pingPong);
    h.Step(2);
    EXPECT_NE(X(pingPong), before);
    pingPong.gameObject().SetActive(false);  // only deactivation ends it
    h.Step();
    EXPECT_EQ(h->scheduler().RunningCount(), 0u);
}

TEST_F(UIAnimationTest, AutoPlayWithADelayShowsTheStartValueFirst) {
    UIAnimation& a = Make(true);
    a.startVector3 = {2, 0, 0};
    a.delay = 0.5f;
    h.Step();
    a.gameObject().SetActive(true);  // enabled: plays, then applies the start value
    EXPECT_FLOAT_EQ(X(a), 2.0f);
    h.Step(4);  // 0.4 s of waiting
    EXPECT_FLOAT_EQ(X(a), 2.0f);
    // Two more frames bring the time to 0.6 s, past the 0.5 s delay.
    h.Step(2);
    EXPECT_GT(X(a), 2.0f);
}

// Re-aiming takes over a play that is 0.3 s under way: new ends and a new callback list replace
// the old ones, so the old callback never fires. One new call within the next 1.2 s shows that a
// single play reached its end.
TEST_F(UIAnimationTest, ReAimingDuringAPlayCallsTheNewCallback) {
    UIAnimation& a = Make();
    a.gameObject().SetActive(true);
    int oldCalls = 0, newCalls = 0;
    a.callBack += Callback<void()>::From([&] { ++oldCalls; });
    h.Step();
    a.ShowCurveAnimation();
    h.Step(3);
    CallBack<> replacement;
    replacement += Callback<void()>::From([&] { ++newCalls; });
    a.ResetVector3UIAniamtion(WrapMode::Once, AnimationType::LocalPosition, {5, 0, 0}, {6, 0, 0}, replacement);
    EXPECT_FLOAT_EQ(X(a), 5.0f);  // jumps to the new start
    h.Step(12);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(newCalls, 1);
    EXPECT_NEAR(X(a), 6.0f, 1e-4f);
    // Colour and alpha cannot be re-aimed with vectors.
    a.ResetVector3UIAniamtion(WrapMode::Loop, AnimationType::ImgColor, {}, {}, {});
    EXPECT_TRUE(h.HasLine("ResetVector3UIAniamtion is Error"));
    // The refused call asked for Loop, so a mode still at Once shows that it was not stored.
    EXPECT_EQ(a.animationMode, WrapMode::Once);
}

// One segment is raised to two, which gives keys at times 0, 0.5 and 1. The hand-set curve has two
// keys and a built one has three, so the length tells whether UpdateEaseCurve built again or kept
// what was there.
TEST_F(UIAnimationTest, EaseBuildHasKeyCountPlusOneKeysAndAtLeastThree) {
    UIAnimation& a = Make();
    a.useEase = true;
    a.ease = EaseType::linear;
    a.keyCount = 1;
    a.UpdateEaseCurve();
    EXPECT_EQ(a.keyCount, 2);
    ASSERT_EQ(a.animationCurveShow.Length(), 3);
    EXPECT_FLOAT_EQ(a.animationCurveShow[1].time, 0.5f);
    EXPECT_FLOAT_EQ(a.animationCurveShow[2].value, 1.0f);
    a.animationCurveShow = Straight();
    a.UpdateEaseCurve();  // unchanged ease and count: kept
    EXPECT_EQ(a.animationCurveShow.Length(), 2);
    // After this call the next update builds again, even with the same ease and count.
    a.NotUseEaseCurve();
    a.UpdateEaseCurve();
    EXPECT_EQ(a.animationCurveShow.Length(), 3);
    // Built at creation for components that ask for it: the default 100 segments.
    GameObject& go = h.Create("Eased");
    go.SetActive(false);
    UIAnimation& eased = go.AddComponent<UIAnimation>();
    EXPECT_EQ(eased.animationCurveShow.Length(), 0);  // useEase is off by default
    eased.useEase = true;
    eased.UpdateEaseCurve();
    EXPECT_EQ(eased.animationCurveShow.Length(), 101);
}

// Nothing here asks for a play: the loaded component starts by itself, so its curve must exist by
// then. A curve with fewer than two keys would end the play without moving anything. Four segments
// give five keys.
TEST_F(UIAnimationTest, AComponentLoadedWithAnEaseBuildsItsCurveBeforeItsFirstPlay) {
    RegisterUiFrameworkComponents();
    ASSERT_TRUE(SceneLoader::LoadSceneText(h.engine(), "knob.json", R"({"objects": [{"name": "Knob", "components": [
        {"type": "UIAnimation", "useEase": true, "ease": 21, "keyCount": 4, "autoPlay": true,
         "animationMode": "Once", "startVector3": [0, 0, 0], "targetVector3": [8, 0, 0]}]}]})"));
    UIAnimation* a = h->Find("Knob")->GetComponent<UIAnimation>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->animationCurveShow.Length(), 5);
    EXPECT_EQ(a->lastEaseIndex, 21);
    h.Step(12);
    EXPECT_NEAR(a->transform().LocalPosition().x, 8.0f, 1e-4f);
}

// Each flip swaps start and target and then plays, so the first run goes from 10 to 0 and the
// second from 0 to 10.
TEST_F(UIAnimationTest, FlipTwiceRestoresTheConfigurationAndPlaysTwice) {
    UIAnimation& a = Make();
    a.gameObject().SetActive(true);
    int finished = 0;
    a.callBack += Callback<void()>::From([&] { ++finished; });
    h.Step();
    a.FlipShowAniamtion();
    EXPECT_EQ(a.startVector3, (Vec3{10, 0, 0}));
    h.Step(12);
    EXPECT_NEAR(X(a), 0.0f, 1e-4f);
    a.FlipShowAniamtion();
    h.Step(12);
    EXPECT_NEAR(X(a), 10.0f, 1e-4f);
    EXPECT_EQ(a.startVector3, (Vec3{0, 0, 0}));
    EXPECT_EQ(finished, 2);
}

TEST_F(UIAnimationTest, FailuresWriteNothing) {
    UIAnimation& a = Make();
    a.animationCurveShow = AnimationCurve();  // fewer than two keys: ends at once
    a.gameObject().SetActive(true);
    int finished = 0;
    a.callBack += Callback<void()>::From([&] { ++finished; });
    // 3 is neither the start (0) nor the target (10), so a write of either would show.
    a.transform().SetLocalPosition({3, 0, 0});
    a.ShowCurveAnimation();
    h.Step(3);
    EXPECT_FLOAT_EQ(X(a), 3.0f);
    EXPECT_EQ(finished, 0);
    a.animationType = AnimationType::ImgColor;  // no image on the object
    // The missing image is noticed in this call: the error is logged at once and no play is left
    // in the scheduler.
    a.ShowCurveAnimation();
    EXPECT_TRUE(h.HasLine("UI Animation Error, Image NULL"));
    EXPECT_EQ(h->scheduler().RunningCount(), 0u);
}

}  // namespace
}  // namespace apogee
