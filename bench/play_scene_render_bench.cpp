// The render cost of the real play scene mid-run (level 1, the scripted run of play_run.h just
// past the wall hit: the broken stage falling, smoke, the camera following, the HUD):
//   BM_PlaySceneBuildFrame  the render model's frame builder (culling, batching, shadows,
//                           particles, UI quads): engine only, no GPU
//   BM_PlaySceneDrawGl      the same frame built and handed to OpenGL ES offscreen (CPU time of
//                           the submission; the picture is waited for outside the timing), for
//                           the draw calls, triangles and state changes GL is given
//   BM_PlaySceneFrameGl     the same, the picture waited for, into a target without
//                           multisampling as the window gets on a software rasteriser: the frame
//                           time on llvmpipe (scripts/bench.sh peers sets it against a bare
//                           program with the same draws and triangles)
// Counters: renderers seen and drawn, batches, instances, particles, UI quads, heap allocations
// per frame, and for GL the draw calls.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "alloc_counter.h"
#include "engine/render/render_world.h"
#include "frame_counters.h"
#include "gl_target.h"
#include "play_run.h"

namespace apogee::bench {
namespace {

constexpr int kRunFrames = 505;  // the wall was hit a few frames ago

void RunTo(PlayRun& run) {
    while (run.RunFrame() < kRunFrames) run.StepRun();
}

void BM_PlaySceneBuildFrame(benchmark::State& state) {
    PlayRun run;
    RunTo(run);
    RenderWorld& world = run.engine().Module<RenderWorld>();
    RenderFrame frame;
    world.BuildFrame(frame);
    const uint64_t before = AllocCount();
    for (auto _ : state) {
        world.BuildFrame(frame);
        benchmark::DoNotOptimize(frame.instances.data());
    }
    ReportFrame(state, frame, nullptr, AllocCount() - before);
}
BENCHMARK(BM_PlaySceneBuildFrame)->Unit(benchmark::kMicrosecond);

void BM_PlaySceneDrawGl(benchmark::State& state) {
    PlayRun run;
    GlTarget gl(run.engine().input().ScreenWidth(), run.engine().input().ScreenHeight());
    if (!gl.ok) {
        state.SkipWithError(("no offscreen GL ES 3 context: " + gl.error).c_str());
        return;
    }
    RunTo(run);
    MeasureGlFrames(state, run.engine().Module<RenderWorld>(), gl, false);
}
BENCHMARK(BM_PlaySceneDrawGl)->Unit(benchmark::kMicrosecond);

void BM_PlaySceneFrameGl(benchmark::State& state) {
    PlayRun run;
    GlTarget gl(run.engine().input().ScreenWidth(), run.engine().input().ScreenHeight(), 0);
    if (!gl.ok) {
        state.SkipWithError(("no offscreen GL ES 3 context: " + gl.error).c_str());
        return;
    }
    RunTo(run);
    MeasureGlFrames(state, run.engine().Module<RenderWorld>(), gl, true);
}
BENCHMARK(BM_PlaySceneFrameGl)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace apogee::bench
