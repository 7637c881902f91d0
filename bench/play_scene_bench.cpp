// The real play scene from the assets, headless (simulation only, no drawing):
//   BM_PlaySceneReload    a retry or next: the frame that serves the scene load (the old scene
//                         torn down, the new one built) and the new scene's first frame (its
//                         start hooks), timed together; counters split the two
//   BM_PlaySceneRunFrame  a frame of the scripted level 1 run (play_run.h): pick-ups flying in,
//                         a wall hit, the camera following, the HUD
// Heap allocations: per frame over every frame, and per steady frame (one in which no object
// was made or freed: no pick-up added, no stage knocked off, no effect spawned).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "alloc_counter.h"
#include "play_run.h"

namespace apogee::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_PlaySceneReload(benchmark::State& state) {
    PlayRun run;
    Engine& engine = run.engine();
    uint64_t allocs = 0;
    double loadMs = 0, firstMs = 0, worstMs = 0;
    for (auto _ : state) {
        engine.LoadScene("PlayScene");
        const uint64_t before = AllocCount();
        const Clock::time_point t0 = Clock::now();
        engine.Step(PlayRun::kStep);  // the load is served at the end of this frame
        const Clock::time_point t1 = Clock::now();
        engine.Step(PlayRun::kStep);  // the new scene's first frame
        const Clock::time_point t2 = Clock::now();
        allocs += AllocCount() - before;
        loadMs += Ms(t1 - t0);
        firstMs += Ms(t2 - t1);
        worstMs = std::max({worstMs, Ms(t1 - t0), Ms(t2 - t1)});
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(engine.ObjectCount());
    state.counters["allocs"] = static_cast<double>(allocs) / n;
    state.counters["load_frame_ms"] = loadMs / n;
    state.counters["first_frame_ms"] = firstMs / n;
    state.counters["worst_frame_ms"] = worstMs;
}
BENCHMARK(BM_PlaySceneReload)->Unit(benchmark::kMillisecond);

void BM_PlaySceneRunFrame(benchmark::State& state) {
    PlayRun run;
    Engine& engine = run.engine();
    uint64_t allocs = 0, steadyAllocs = 0;
    int64_t frames = 0, steadyFrames = 0, allocFrames = 0, attempts = 1;
    for (auto _ : state) {
        const size_t objects = engine.ObjectCount();
        const uint64_t before = AllocCount();
        const bool running = run.StepRun();
        const uint64_t made = AllocCount() - before;
        allocs += made;
        allocFrames += made ? 1 : 0;
        if (engine.ObjectCount() == objects) {
            ++steadyFrames;
            steadyAllocs += made;
        }
        ++frames;
        if (!running) {
            state.PauseTiming();
            run.Restart();
            ++attempts;
            state.ResumeTiming();
        }
    }
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["steady_allocs"] =
        static_cast<double>(steadyAllocs) / static_cast<double>(std::max<int64_t>(steadyFrames, 1));
    state.counters["steady_share"] = static_cast<double>(steadyFrames) / static_cast<double>(frames);
    state.counters["alloc_frames"] = static_cast<double>(allocFrames);
    state.counters["attempts"] = static_cast<double>(attempts);
}
BENCHMARK(BM_PlaySceneRunFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace apogee::bench
