/*
 * Counts a number up on a text, with the end value fetched through an event that carries a
 * callback. OnEnter chains the steps: the request goes out at once, a delay timer leaves time for
 * the answer, and the count timer starts from inside the delay's callback. The callbacks share one
 * RulerEntry through a shared_ptr, so it lives as long as the last callback that holds it.
 */
#include "screens/launch_ruler.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "engine/engine.h"
#include "engine/scenes/fields.h"
#include "engine/ui/canvas_group.h"
#include "runtime/component_tool.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/timer.h"
#include "ui/ui_config.h"

namespace apogee {
namespace {
constexpr float kFadeSeconds = 0.5f;
constexpr float kAnswerWaitSeconds = 0.2f;
constexpr float kCountSeconds = 1.0f;

// What one entry shares between its callbacks.
struct RulerEntry {
    float Height = 0.0f;
    Ref<CanvasGroup> group;
    Ref<UiText> text;
};

void ShowCount(UiText& text, int value) {
    // Fits a 32-bit int, at most 11 characters with its sign; to_chars adds no terminator, so the
    // length comes from the end pointer.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
}
}  // namespace

std::string LaunchRuler::GetName() const { return UIConfig::LaunchRuler; }

int LaunchRuler::CountedValue(float height, float progress) {
    // The default rounding mode sends halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
    return static_cast<int>(std::nearbyint(height * progress));
}

void LaunchRuler::OnEnter(const UIArgs&) {
    auto entry = std::make_shared<RulerEntry>();
    entry->text = rulerValueText;
    if (UiText* text = rulerValueText.Get()) text->SetText("0");
    entry->group = &ComponentTool::GetOrAddComponent<CanvasGroup>(gameObject());
    entry->group->SetAlpha(0.0f);
    gameObject().SetActive(true);

    const auto fadeIn = [entry](float p) {
        if (CanvasGroup* g = entry->group.Get()) g->SetAlpha(p);
    };
    Timer::ProgressTimer(kFadeSeconds, ProgressCallBack::From(this, fadeIn), TimerType::Once, true);

    // Stays 0 when no answer comes, and the counter then shows 0 throughout.
    entry->Height = 0.0f;
    const auto storeHeight = [entry](float h) { entry->Height = h; };
    LogicNodeMgr::Instance()->SendEvent(GameEvenKey::GetRocketHeight, CallBackItem<float>::From(this, storeHeight));

    // Reads Height at each step, so an answer later than the wait still takes effect. A height of
    // 37 at p = 0.5 gives 18.5, shown as 18.
    const auto count = [entry](float p) {
        if (UiText* t = entry->text.Get()) ShowCount(*t, CountedValue(entry->Height, p));
    };
    const auto startCount = [this, count]() {
        Timer::ProgressTimer(kCountSeconds, ProgressCallBack::From(this, count), TimerType::Once, true);
    };
    Timer::DelayTimer(kAnswerWaitSeconds, DelayCallBack::From(this, startCount), TimerType::Once, true);
}

void LaunchRuler::Describe(Fields<LaunchRuler>& f) { f.Field("rulerValueText", &LaunchRuler::rulerValueText); }

}  // namespace apogee
