#pragma once
// UIAnimation: animates one property of its own object (a position, angles or scale, an image
// colour, or a canvas-group alpha) from a start to a target value along an animation curve.
// It can play by itself whenever it is enabled, and can be re-aimed and played from code, with
// a callback at the end of a vector play. A play is a frame routine: it allocates nothing per
// frame, and the easing functions only run when the curve is built.

#include "engine/core/math.h"
#include "engine/curve/animation_curve.h"
#include "engine/objects/component.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_image.h"
#include "runtime/callback_shapes.h"
#include "runtime/ease_type.h"
#include "ui/animation_type.h"

namespace apogee {

template <class T>
class Fields;

class UIAnimation : public Component {
    APOGEE_COMPONENT(UIAnimation, Component)
public:
    // Configuration, as authored in the scene.
    WrapMode animationMode = WrapMode::Once;
    AnimationType animationType = AnimationType::LocalPosition;
    Vec3 startVector3;
    Vec3 targetVector3;
    Color startColor = Color::White();
    Color targetColor = Color::White();
    float startAlpha = 0;
    float targetAlpha = 1;
    bool autoPlay = true;
    // Real time instead of game time: an animation of a panel that plays while the game is paused.
    bool unscaledTime = false;
    bool selfSetTime = false;  // when set, a play lasts `duration` seconds whatever the curve's length
    float duration = 1;
    float delay = 0;  // seconds of game time before a play starts moving
    bool useEase = false;
    int keyCount = 100;  // segments of a built curve: below 2 builds 2, at most kMaxKeyCount
    EaseType ease = EaseType::easeInQuad;
    AnimationCurve animationCurveShow;

    static constexpr int kMaxKeyCount = 10000;

    // Run-time state.
    bool stopPlay = false;
    CallBack<> callBack;
    int lastEaseIndex = -99;
    int lastKeyCount = -99;

    void ShowCurveAnimation();
    void ResetVector3UIAniamtion(WrapMode mode, AnimationType type, Vec3 startValue, Vec3 targetValue,
                                 CallBack<> callBack);
    void FlipShowAniamtion();
    void StopUIAnimation();
    void InitValue();
    void UpdateEaseCurve();
    void NotUseEaseCurve();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<UIAnimation>& f);

private:
    enum class PlayKind { Vector, Color, Alpha };
    Routine Play(PlayKind kind);
    void WriteVector(Vec3 value);
    void WriteValue(PlayKind kind, float t);

    Ref<UiImage> m_tempImg;
    Ref<CanvasGroup> m_canvasGroup;
};

}  // namespace apogee
