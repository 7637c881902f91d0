// UI per-frame cost: layout and hit testing of a 200-widget screen canvas, and the draw list
// the renderer reads. Allocation counts are per iteration, in steady state.
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

namespace apogee {
namespace {

// 40 rows of 5 widgets: a button (image + button), its label, an icon, a badge and a fill bar;
// every 8 rows sit in a panel with a canvas group. 200 widgets plus 5 panels and the canvas.
struct WidgetScreen {
    // The click callbacks capture this, so the object must stay at its address for as long as the
    // engine can still call them. Children are created with their parent's transform, which is why
    // each panel and button exists before the widgets inside it.
    explicit WidgetScreen(Engine& e) {
        e.input().SetScreenSize(1080, 2340);
        GameObject& root = e.CreateGameObject("Canvas");
        root.AddComponent<Canvas>();
        GameObject* panel = nullptr;
        for (int row = 0; row < 40; ++row) {
            // True for rows 0, 8, 16, 24 and 32, which gives the five panels. Row 0 creates the
            // first one, so panel is not null when the button below uses it.
            if (row % 8 == 0) {
                panel = &e.CreateGameObject("Panel", &root.transform());
                // The integer division is intended: rows 16 to 23 share panel 2, whose offset is 2
                // * 380 = 760.
                panel->AddComponent<RectTransform>().StretchToParent(0, static_cast<float>(row / 8) * 380.0f, 0, 0);
                panel->AddComponent<CanvasGroup>().SetAlpha(0.9f);
            }
            GameObject& button = e.CreateGameObject("Button", &panel->transform());
            // The offset restarts in each panel because of row % 8: row 10 is the third row of its
            // panel and gets -40 * 2 = -80.
            button.AddComponent<RectTransform>().PinTo({0.5f, 1}, {0, -40.0f * static_cast<float>(row % 8)}, {900, 36});
            button.AddComponent<UiImage>().SetSprite(UiSprite::RoundedRect(12));
            button.AddComponent<UiButton>().OnClick().Add(Callback<void()>::From([this] { ++clicks; }));
            GameObject& label = e.CreateGameObject("Label", &button.transform());
            label.AddComponent<RectTransform>().StretchToParent(60, 0, 200, 0);
            label.AddComponent<UiText>().SetText("Level " + std::to_string(row + 1));
            GameObject& icon = e.CreateGameObject("Icon", &button.transform());
            icon.AddComponent<RectTransform>().PinTo({0, 0.5f}, {8, 0}, {32, 32});
            icon.AddComponent<UiImage>().SetSprite(UiSprite::Icon(UiIcon::Coin));
            GameObject& badge = e.CreateGameObject("Badge", &button.transform());
            badge.AddComponent<RectTransform>().PinTo({1, 0.5f}, {-8, 0}, {32, 32});
            badge.AddComponent<UiImage>().SetSprite(UiSprite::Circle());
            GameObject& bar = e.CreateGameObject("Bar", &button.transform());
            bar.AddComponent<RectTransform>().PinTo({1, 0.5f}, {-50, 0}, {140, 12});
            UiImage& fill = bar.AddComponent<UiImage>();
            fill.SetFillMethod(FillMethod::Horizontal);
            // The cast comes before the division, so the bars differ: row 10 gives 0.25 and row 39
            // gives 0.975.
            fill.SetFillAmount(static_cast<float>(row) / 40.0f);
            // Only the bar is opted out as a raycast target; the other images keep their default.
            fill.SetRaycastTarget(false);
        }
    }
    int clicks = 0;
};

// With the console log off, log output adds neither time nor allocations to the measured loops.
EngineDef QuietDef() {
    EngineDef def;
    def.consoleLog = false;
    return def;
}

void BM_UiLayoutAndHitTest200(benchmark::State& state) {
    Engine engine(QuietDef());
    WidgetScreen screen(engine);
    UiSystem& ui = engine.Module<UiSystem>();
    // These frames run before the counter is read, so first-frame work and list growth stay out of
    // both the timing and the allocation count.
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
    const Vec2 probes[] = {{540, 2200}, {540, 1200}, {100, 300}, {1000, 2300}};
    const uint64_t before = bench::AllocCount();
    int hits = 0;
    for (auto _ : state) {
        ui.Layout();
        // The hits are summed and passed to DoNotOptimize so that the compiler cannot drop the hit
        // tests as unused work.
        for (const Vec2& p : probes) hits += ui.HitTest(p) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    // The right side of an assignment is evaluated first, so the count is read before the map
    // entry for this counter is allocated. The result is an average: one stray allocation in 1,000
    // iterations shows as 0.001.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UiLayoutAndHitTest200)->Unit(benchmark::kMicrosecond);

// The whole UI share of a frame while a finger holds a button: layout, routing, tints.
void BM_UiFrameWithHeldFinger200(benchmark::State& state) {
    Engine engine(QuietDef());
    WidgetScreen screen(engine);
    UiSystem& ui = engine.Module<UiSystem>();
    // The finger goes down once, before the warm-up steps, and is not lifted, so the press itself
    // is over when the loop starts and only the held state is measured.
    engine.input().FingerDown(0, {540, 2200});
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
    const uint64_t before = bench::AllocCount();
    // BeginFrame is called directly instead of engine.Step, which keeps the rest of the engine's
    // frame out of the timing.
    for (auto _ : state) ui.BeginFrame(engine);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_UiFrameWithHeldFinger200)->Unit(benchmark::kMicrosecond);

void BM_UiDrawList200(benchmark::State& state) {
    Engine engine(QuietDef());
    WidgetScreen screen(engine);
    UiSystem& ui = engine.Module<UiSystem>();
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
    ui.BuildDrawList();  // texts laid out, lists at capacity
    const uint64_t before = bench::AllocCount();
    size_t items = 0;
    // Each pass rebuilds the list and keeps only its size; the last size is reported below as the
    // items counter.
    for (auto _ : state) items = ui.BuildDrawList().items.size();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations()));
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_UiDrawList200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace apogee
