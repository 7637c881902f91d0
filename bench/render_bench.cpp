// Render cost of one frame of a level-sized scene: the showcase course with 300 renderers, its
// two particle systems and the full HUD canvas (text, bars, buttons, a world label).
//   BM_RenderBuildFrame   culling, batching, shadows, particle and UI quads (engine, no GPU)
//   BM_RenderSubmitGl     the frame built and handed to OpenGL ES (CPU time of the submission;
//                         the GPU's own work is waited for outside the timing)
//   BM_RenderFrameGl      the same, waiting for the picture (software rendering on llvmpipe)
// Counters: draw calls, triangles and state changes of the frame, renderers seen and drawn,
// batches, particles, UI quads, heap allocations per frame.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/render/render_world.h"
#include "frame_counters.h"
#include "gl_target.h"
#include "showcase/showcase_scene.h"

namespace apogee {
namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

struct Level {
    Level() : engine(Def()) {
        engine.input().SetScreenSize(kWidth, kHeight);
        ShowcaseOptions options;
        options.extraObjects = 241;  // with the course's own 59: 300 renderers
        renderers = ShowcaseScene::Build(engine, options);
        for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60.0f);  // particles in flight, layout settled
    }
    static EngineDef Def() {
        EngineDef def;
        def.consoleLog = false;
        return def;
    }
    Engine engine;
    int renderers = 0;
};

void BM_RenderBuildFrame(benchmark::State& state) {
    Level level;
    RenderWorld& world = level.engine.Module<RenderWorld>();
    RenderFrame frame;
    world.BuildFrame(frame);
    const uint64_t before = bench::AllocCount();
    for (auto _ : state) {
        world.BuildFrame(frame);
        benchmark::DoNotOptimize(frame.instances.data());
    }
    bench::ReportFrame(state, frame, nullptr, bench::AllocCount() - before);
}
BENCHMARK(BM_RenderBuildFrame)->Unit(benchmark::kMicrosecond);

void RunGl(benchmark::State& state, bool waitForPicture) {
    bench::GlTarget gl(kWidth, kHeight);
    if (!gl.ok) {
        state.SkipWithError(("no offscreen GL ES 3 context: " + gl.error).c_str());
        return;
    }
    Level level;
    bench::MeasureGlFrames(state, level.engine.Module<RenderWorld>(), gl, waitForPicture);
}

void BM_RenderSubmitGl(benchmark::State& state) { RunGl(state, false); }
BENCHMARK(BM_RenderSubmitGl)->Unit(benchmark::kMicrosecond);

void BM_RenderFrameGl(benchmark::State& state) { RunGl(state, true); }
BENCHMARK(BM_RenderFrameGl)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace apogee
