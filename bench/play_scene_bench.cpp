// The real play scene from the assets, headless (simulation only, no drawing):
//   BM_PlaySceneReload    a retry or next: the frame that serves the scene load (the old scene
//                         torn down, the new one built) and the new scene's first frame (its
//                         start hooks), timed together; counters split the two
//   BM_PlaySceneRunFrame  a frame of the scripted level 1 run (play_run.h): pick-ups flying in,
//                         a wall hit, the camera following, the HUD
// Heap allocations: per frame over every frame, and per steady frame (one more than a second
// away from any gameplay event: no pick-up taken, no stage knocked off, no effect spawned).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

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

// Frames within a second of a gameplay event (the run's start, a stage added or knocked off, an
// object made or freed) count as event frames: a pick-up's flight, its pulse wave along the stack and a hit's
// timers register their work then. Every other frame is steady.
constexpr int kEventReach = 60;

struct FrameRecord {
    uint64_t allocs;
    bool event;
};

struct AllocTally {
    uint64_t all = 0, steady = 0;
    int64_t frames = 0, steadyFrames = 0, steadyAllocFrames = 0;

    // One attempt's frames, classified once the whole attempt is known. The last second of an
    // attempt cut short by the end of the timing is never steady: what came next is unknown.
    void Add(const std::vector<FrameRecord>& run, bool finished) {
        const int64_t n = static_cast<int64_t>(run.size());
        for (int64_t i = 0; i < n; ++i) {
            bool nearEvent = !finished && i + kEventReach >= n;
            for (int64_t j = std::max<int64_t>(0, i - kEventReach); j <= std::min(n - 1, i + kEventReach); ++j)
                nearEvent = nearEvent || run[static_cast<size_t>(j)].event;
            all += run[static_cast<size_t>(i)].allocs;
            ++frames;
            if (nearEvent) continue;
            ++steadyFrames;
            steady += run[static_cast<size_t>(i)].allocs;
            steadyAllocFrames += run[static_cast<size_t>(i)].allocs ? 1 : 0;
        }
    }
};

void BM_PlaySceneRunFrame(benchmark::State& state) {
    PlayRun run;
    Engine& engine = run.engine();
    AllocTally tally;
    std::vector<FrameRecord> attempt;
    attempt.reserve(2000);
    int64_t attempts = 1;
    for (auto _ : state) {
        const size_t objects = engine.ObjectCount();
        const int stages = run.Rocket()->m_iCurRocketFloorCount;
        const uint64_t before = AllocCount();
        const bool running = run.StepRun();
        const uint64_t made = AllocCount() - before;
        const bool start = attempt.empty();  // the run starts: the rocket moves, the fuel timer begins
        attempt.push_back(
            {made, start || engine.ObjectCount() != objects || run.Rocket()->m_iCurRocketFloorCount != stages});
        if (!running) {
            state.PauseTiming();
            tally.Add(attempt, true);
            attempt.clear();
            run.Restart();
            ++attempts;
            state.ResumeTiming();
        }
    }
    tally.Add(attempt, false);
    state.counters["allocs"] = static_cast<double>(tally.all) / static_cast<double>(tally.frames);
    state.counters["steady_allocs"] =
        static_cast<double>(tally.steady) / static_cast<double>(std::max<int64_t>(tally.steadyFrames, 1));
    state.counters["steady_alloc_frames"] = static_cast<double>(tally.steadyAllocFrames);
    state.counters["steady_share"] = static_cast<double>(tally.steadyFrames) / static_cast<double>(tally.frames);
    state.counters["attempts"] = static_cast<double>(attempts);
}
BENCHMARK(BM_PlaySceneRunFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace apogee::bench
