/*
 * Moves an image's fill and a canvas group's alpha on two kinds of clock: timer callbacks for the
 * fades, a coroutine for the fill. Entering sets the fill at once, while an update animates from
 * whatever fill the image has at that moment. The callbacks and the coroutine look their Refs up
 * again at each step, so an image or group destroyed midway is skipped.
 */
#include "screens/fuel_progress.h"

#include "engine/engine.h"
#include "engine/scenes/fields.h"
#include "engine/ui/canvas_group.h"
#include "runtime/component_tool.h"
#include "runtime/timer.h"
#include "ui/ui_config.h"

namespace apogee {
namespace {
constexpr float kFadeSeconds = 0.5f;
constexpr float kFillSeconds = 0.3f;
}  // namespace

std::string FuelProgress::GetName() const { return UIConfig::FuelProgress; }

void FuelProgress::OnEnter(const UIArgs& args) {
    if (UiImage* img = progress.Get()) img->SetFillAmount(args.GetFloat(0));
    Ref<CanvasGroup> group = &ComponentTool::GetOrAddComponent<CanvasGroup>(gameObject());
    // Transparent before the object goes active, so it is not seen at full alpha ahead of the
    // first fade step.
    group->SetAlpha(0.0f);
    const auto fadeIn = [group](float p) {
        if (CanvasGroup* g = group.Get()) g->SetAlpha(p);
    };
    Timer::ProgressTimer(kFadeSeconds, ProgressCallBack::From(this, fadeIn), TimerType::Once, true);
    gameObject().SetActive(true);
}

void FuelProgress::OnUpdate(const UIArgs& args) { StartRoutine(ShowProgress(progress, args.GetFloat(0))); }

void FuelProgress::OnExit() {
    Ref<CanvasGroup> group = &ComponentTool::GetOrAddComponent<CanvasGroup>(gameObject());
    const auto fadeOut = [group](float p) {
        if (CanvasGroup* g = group.Get()) g->SetAlpha(1.0f - p);
    };
    Timer::ProgressTimer(kFadeSeconds, ProgressCallBack::From(this, fadeOut), TimerType::Once, true);
}

Routine FuelProgress::ShowProgress(Ref<UiImage> img, float target) {
    float timer = 0.0f;
    const float duration = kFillSeconds;
    const float startProgress = img ? img->FillAmount() : 0.0f;
    while (timer < duration) {
        timer += engine().time().UnscaledDeltaTime();
        // From 0.2 to 0.8, a timer of 0.15 gives 0.2 + 0.6 * 0.15 / 0.3 = 0.5.
        if (timer > 0.0f)
            if (UiImage* i = img.Get()) i->SetFillAmount(startProgress + (target - startProgress) * timer / duration);
        co_await EndOfFrame();
    }
    // A coroutine ends by falling off its body (an implicit co_return): no value is missing.
    // cppcheck-suppress missingReturn
    if (UiImage* i = img.Get()) i->SetFillAmount(target);
}

void FuelProgress::Describe(Fields<FuelProgress>& f) { f.Field("progress", &FuelProgress::progress); }

}  // namespace apogee
