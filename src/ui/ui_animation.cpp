/*
 * Moves one property of the object from a start to a target value by sampling a curve once a
 * frame. Awake builds an eased curve if asked, OnEnable applies the start value and may begin a
 * play, and ShowCurveAnimation starts the Play routine, which writes through WriteValue until the
 * curve ends or stopPlay is set. The routine reads the start and target fields on each frame, so
 * changing them during a play changes what is written next.
 */
#include "ui/ui_animation.h"

#include <limits>
#include <utility>

#include "engine/engine.h"
#include "engine/scenes/fields.h"
#include "runtime/component_tool.h"
#include "runtime/math_util_lite.h"

namespace apogee {
namespace {
// Modes without an end: Play gives them an infinite duration, so they never reach the callback.
bool Repeats(WrapMode mode) { return mode == WrapMode::Loop || mode == WrapMode::PingPong; }
}  // namespace

void UIAnimation::Awake() {
    // There is no editor at run time: a component asking for an eased curve gets it built once
    // when it is created, before its first play.
    UpdateEaseCurve();
}

void UIAnimation::OnEnable() {
    stopPlay = false;
    animationCurveShow.SetPostWrapMode(animationMode);
    if (autoPlay) ShowCurveAnimation();
    // Runs with autoPlay off too, so the object shows its start value once enabled, and during any
    // delay.
    InitValue();
}

void UIAnimation::OnDisable() {
    if (animationMode == WrapMode::Loop) stopPlay = true;
}

void UIAnimation::WriteVector(Vec3 value) {
    Transform& t = transform();
    switch (animationType) {
        case AnimationType::LocalPosition:
            t.SetLocalPosition(value);
            break;
        case AnimationType::LocalEulerAngles:
            t.SetLocalEulerAngles(value);
            break;
        case AnimationType::LocalScale:
            t.SetLocalScale(value);
            break;
        case AnimationType::Position:
            t.SetPosition(value);
            break;
        case AnimationType::EulerAngles:
            t.SetEulerAngles(value);
            break;
        default:
            break;
    }
}

void UIAnimation::InitValue() {
    switch (animationType) {
        case AnimationType::ImgColor:
            m_tempImg = gameObject().GetComponent<UiImage>();
            if (UiImage* img = m_tempImg.Get()) img->SetColor(startColor);
            break;
        case AnimationType::GroupAlpha:
            // Only looked up here, not added: without a group the start alpha is skipped, while
            // ShowCurveAnimation adds one.
            m_canvasGroup = gameObject().GetComponent<CanvasGroup>();
            if (CanvasGroup* group = m_canvasGroup.Get()) group->SetAlpha(startAlpha);
            break;
        default:
            WriteVector(startVector3);
            break;
    }
}

void UIAnimation::ShowCurveAnimation() {
    switch (animationType) {
        case AnimationType::LocalPosition:
        case AnimationType::LocalEulerAngles:
        case AnimationType::LocalScale:
        case AnimationType::Position:
        case AnimationType::EulerAngles:
            StartRoutine(Play(PlayKind::Vector));
            break;
        case AnimationType::ImgColor:
            m_tempImg = gameObject().GetComponent<UiImage>();
            if (!m_tempImg) {
                engine().log().Error("UI Animation Error, Image NULL");
                return;
            }
            StartRoutine(Play(PlayKind::Color));
            break;
        case AnimationType::GroupAlpha:
            m_canvasGroup = &ComponentTool::GetOrAddComponent<CanvasGroup>(gameObject());
            StartRoutine(Play(PlayKind::Alpha));
            break;
    }
}

void UIAnimation::WriteValue(PlayKind kind, float t) {
    switch (kind) {
        case PlayKind::Vector:
            // Not clamped, so a curve that overshoots carries the value past the target: from 0 to
            // 10, a t of 1.1 writes 11. Colour and alpha hold t to 0..1 instead.
            WriteVector(startVector3 + (targetVector3 - startVector3) * t);
            break;
        case PlayKind::Color:
            if (UiImage* img = m_tempImg.Get()) img->SetColor(Lerp(startColor, targetColor, Clamp01(t)));
            break;
        case PlayKind::Alpha:
            if (CanvasGroup* group = m_canvasGroup.Get()) group->SetAlpha(Lerp(startAlpha, targetAlpha, Clamp01(t)));
            break;
    }
}

Routine UIAnimation::Play(PlayKind kind) {
    // With fewer than two keys there is no span to play, so the routine ends without a write or a
    // callback.
    if (animationCurveShow.Length() < 2) co_return;
    if (delay > 0) co_await WaitSeconds(delay);
    const float curveEnd = animationCurveShow.EndTime();
    // A zero or negative duration would divide by zero; it means "as fast as possible".
    const float playDuration = duration > 1e-6f ? duration : 1e-6f;
    // Curve seconds per clock second: a curve ending at 2 with a duration of 4 gives 0.5, so timer
    // reaches 2 after 4 seconds.
    const float speedRatio = selfSetTime ? curveEnd / playDuration : 1.0f;
    const float animationDuration = Repeats(animationMode) ? std::numeric_limits<float>::infinity() : curveEnd;
    float timer = 0;
    while (timer < animationDuration) {
        const Time& clock = engine().time();
        // Advances before the write, so the last pass samples at or past the curve's end instead
        // of just short of it.
        timer += (unscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime()) * speedRatio;
        WriteValue(kind, animationCurveShow.Evaluate(timer));
        // Checked after the write, so a stopped play still writes one value; it leaves without the
        // callback.
        if (stopPlay) co_return;
        co_await NextFrame();
    }
    // A coroutine ends by falling off its body (an implicit co_return): no value is missing.
    // cppcheck-suppress missingReturn
    if (kind == PlayKind::Vector) callBack.Invoke();
}

// Re-aims without starting a play: the object jumps to startValue, and the caller runs
// ShowCurveAnimation when it should move. A colour or alpha type is refused before anything is
// changed.
void UIAnimation::ResetVector3UIAniamtion(WrapMode mode, AnimationType type, Vec3 startValue, Vec3 targetValue,
                                          CallBack<> newCallBack) {
    if (type == AnimationType::ImgColor || type == AnimationType::GroupAlpha) {
        engine().log().Error("ResetVector3UIAniamtion is Error");
        return;
    }
    animationMode = mode;
    animationCurveShow.SetPostWrapMode(mode);
    callBack = std::move(newCallBack);
    animationType = type;
    startVector3 = startValue;
    targetVector3 = targetValue;
    InitValue();
}

// The swap is lasting, so a second call plays back the other way. All three pairs are swapped
// whatever the type.
void UIAnimation::FlipShowAniamtion() {
    std::swap(startVector3, targetVector3);
    std::swap(startColor, targetColor);
    std::swap(startAlpha, targetAlpha);
    ShowCurveAnimation();
}

void UIAnimation::StopUIAnimation() {
    if (animationMode == WrapMode::Loop) stopPlay = true;
}

void UIAnimation::UpdateEaseCurve() {
    if (!useEase) return;
    if (static_cast<int>(ease) == lastEaseIndex && keyCount == lastKeyCount) return;
    if (keyCount < 2) keyCount = 2;
    // Set from code past the load range, a count near INT_MAX would never finish building.
    if (keyCount > kMaxKeyCount) keyCount = kMaxKeyCount;
    animationCurveShow = AnimationCurve();
    animationCurveShow.SetPostWrapMode(animationMode);
    // Adds keyCount + 1 keys, as both ends are included: a keyCount of 4 puts them at 0, 0.25,
    // 0.5, 0.75 and 1. The curve thus ends at 1, so one pass takes one second unless selfSetTime
    // is set.
    for (int i = 0; i <= keyCount; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(keyCount);
        animationCurveShow.AddKey(x, MathUtilLite::GetEaseValue(ease, 0, 1, x));
    }
    lastEaseIndex = static_cast<int>(ease);
    lastKeyCount = keyCount;
}

// Forgets the last build, so the next UpdateEaseCurve rebuilds if useEase is set. The present
// curve and useEase stay as they are.
void UIAnimation::NotUseEaseCurve() {
    lastEaseIndex = -99;
    lastKeyCount = -99;
}

// stopPlay, callBack and the two component references are run-time state and are not listed; a new
// authored setting needs its own line here.
void UIAnimation::Describe(Fields<UIAnimation>& f) {
    const EnumCodec<WrapMode> wrap{{"Default", WrapMode::Default},
                                   {"Once", WrapMode::Once},
                                   {"Loop", WrapMode::Loop},
                                   {"PingPong", WrapMode::PingPong}};
    const EnumCodec<AnimationType> types{
        {"LocalPosition", AnimationType::LocalPosition}, {"LocalEulerAngles", AnimationType::LocalEulerAngles},
        {"LocalScale", AnimationType::LocalScale},       {"Position", AnimationType::Position},
        {"EulerAngles", AnimationType::EulerAngles},     {"ImgColor", AnimationType::ImgColor},
        {"GroupAlpha", AnimationType::GroupAlpha}};
    f.Field("animationMode", &UIAnimation::animationMode, wrap);
    f.Field("animationType", &UIAnimation::animationType, types);
    f.Field("startVector3", &UIAnimation::startVector3);
    f.Field("targetVector3", &UIAnimation::targetVector3);
    f.Field("startColor", &UIAnimation::startColor);
    f.Field("targetColor", &UIAnimation::targetColor);
    f.Field("startAlpha", &UIAnimation::startAlpha);
    f.Field("targetAlpha", &UIAnimation::targetAlpha);
    f.Field("autoPlay", &UIAnimation::autoPlay);
    f.Field("unscaledTime", &UIAnimation::unscaledTime);
    f.Field("selfSetTime", &UIAnimation::selfSetTime);
    f.Field("duration", &UIAnimation::duration);
    f.Field("delay", &UIAnimation::delay);
    f.Field("useEase", &UIAnimation::useEase);
    f.Field("keyCount", &UIAnimation::keyCount, AtMost(kMaxKeyCount));  // at most 10,000 segments
    f.Field("ease", &UIAnimation::ease, EnumCodec<EaseType>{});
    f.Field("animationCurveShow", &UIAnimation::animationCurveShow);
    // Clones keep the build bookkeeping so they do not rebuild a curve they already carry.
    f.Field("lastEaseIndex", &UIAnimation::lastEaseIndex).NotLoaded();
    f.Field("lastKeyCount", &UIAnimation::lastKeyCount).NotLoaded();
}

}  // namespace apogee
