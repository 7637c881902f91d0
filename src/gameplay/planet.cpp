/*
 * Keeps the landing flag small and the celebration hidden until ShowFlag plays the finish. Start
 * has to run first, since it records the scale that ShowFlag grows the flag back to. The
 * celebration follows the swing's callback, or comes at once when there is no flag or no usable
 * curve.
 */
#include "gameplay/planet.h"

#include "engine/objects/game_object.h"
#include "engine/scenes/fields.h"
#include "engine/tween/tweens.h"
#include "runtime/log.h"
#include "ui/ui_animation.h"

namespace apogee {
namespace {
// Euler angles of the swing: x stays at -73.6 while z goes from -45 to 45, a 90 degree sweep.
constexpr Vec3 kFlagFrom{-73.6f, 0.0f, -45.0f};
constexpr Vec3 kFlagTo{-73.6f, 0.0f, 45.0f};
constexpr float kFlagGrowTime = 0.3f;
}  // namespace

void Planet::Start() {
    if (GameObject* f = flag.Get()) {
        // Saved before the halving: a scale of 2 is stored as 2 and shown as 1.
        startScale = f->transform().LocalScale();
        f->transform().SetLocalScale(startScale * 0.5f);
    }
    if (GameObject* effect = celebracteEffect.Get()) effect->SetActive(false);
}

void Planet::ShowFlag() {
    GameObject* f = flag.Get();
    if (!f) {
        Log::Error("Planet::ShowFlag-> flag is null");
        ShowCelebration();
        return;
    }
    UIAnimation* swing = f->GetComponent<UIAnimation>();
    if (swing && swing->animationCurveShow.Length() >= 2) {
        CallBack<> done;
        done += MakeCallback<&Planet::ShowCelebration>(this);
        swing->ResetVector3UIAniamtion(WrapMode::Once, AnimationType::LocalEulerAngles, kFlagFrom, kFlagTo,
                                       std::move(done));
        swing->ShowCurveAnimation();
    } else {
        // A flag without a curve to swing along would never call back: celebrate at once rather
        // than never.
        ShowCelebration();
    }
    // Runs alongside the swing, and also when there is none.
    Tweens::Scale(f->transform(), startScale, kFlagGrowTime).SetEase(Ease::InOutExpo);
}

void Planet::ShowCelebration() {
    if (GameObject* effect = celebracteEffect.Get()) effect->SetActive(true);
}

Transform* Planet::GetLandPoint() const { return landPoint.Get(); }

void Planet::Describe(Fields<Planet>& f) {
    f.Field("flag", &Planet::flag);
    f.Field("celebracteEffect", &Planet::celebracteEffect);
    f.Field("landPoint", &Planet::landPoint);
}

}  // namespace apogee
