// What the sharp UI of a 3x phone (390x844 CSS pixels) costs on llvmpipe: the real play scene
// mid-run (as in play_scene_render_bench.cpp), the picture waited for, no multisampling:
//   BM_PixelRatio3Frame/0  the whole frame at 2x (780x1688), as a buffer capped at 2
//   BM_PixelRatio3Frame/1  a 1170x2532 buffer, the scene drawn at 2/3 (780x1688) and stretched
//                          over it, the UI on top at full size
//   BM_PixelRatio3Frame/2  everything at 3x (1170x2532)
#include <benchmark/benchmark.h>

#include "engine/render/render_world.h"
#include "gl_target.h"
#include "play_run.h"

namespace apogee::bench {
namespace {

constexpr int kRunFrames = 505;  // the wall was hit a few frames ago

void BM_PixelRatio3Frame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int width = mode == 0 ? 780 : 1170, height = mode == 0 ? 1688 : 2532;
    PlayRun run;
    run.engine().input().SetScreenSize(width, height);
    GlTarget gl(width, height, 0);
    if (!gl.ok) {
        state.SkipWithError(("no offscreen GL ES 3 context: " + gl.error).c_str());
        return;
    }
    gl.renderer.SetSceneScale(mode == 1 ? 2.0f / 3.0f : 1.0f);
    while (run.RunFrame() < kRunFrames) run.StepRun();
    MeasureGlFrames(state, run.engine().Module<RenderWorld>(), gl, true);
}
BENCHMARK(BM_PixelRatio3Frame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace apogee::bench
