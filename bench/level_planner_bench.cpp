// The level check's bots on the shipped levels, headless:
//   BM_PlannerSearch   the planning bot's search of one level from one first touch (forked
//                      runs, one a branch); counters: branches, wall and CPU ms per branch
//   BM_GreedyLine      the greedy pilot's line through one level (one run, no search)
//   BM_CourseSegment   the in-process reference for a branch: one run's course played in the
//                      planner's segments of 30 frames; counter: ms per segment
//   BM_CheckOneLevel   one level's whole check: the bots' line played twice, a straight run and
//                      32 random-steering runs (climbs read from the climb table at lift-off)
//   BM_CheckLaterPass  the same layout's level in the second environment, its first pass known:
//                      the line played twice and a straight run, the random runs taken over
// The argument is the level (of the first pass).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "session/level_check.h"
#include "session/level_planner.h"

namespace apogee::bench {
namespace {

using Clock = std::chrono::steady_clock;

std::string Assets() {
    const std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../assets";
}

// CPU seconds (user + system) of this process's ended and reaped children, the planner's
// branches among them (the planner reaps every branch it forked).
double ChildCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

void BM_PlannerSearch(benchmark::State& state) {
    tools::PlannerDef def;
    def.run.assetRoot = Assets();
    def.run.level = static_cast<int>(state.range(0));
    double ms = 0, cpu = 0;
    long branches = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        const double cpu0 = ChildCpuSeconds();
        const tools::PlanResult r = tools::PlanLevel(def);
        ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        cpu += ChildCpuSeconds() - cpu0;
        branches += r.branches;
        if (!r.ok) state.SkipWithError(r.error.c_str());
    }
    const double n = static_cast<double>(state.iterations());
    const double b = static_cast<double>(std::max(branches, 1L));
    state.counters["branches"] = static_cast<double>(branches) / n;
    // Wall time over branches (they run side by side on the cores), and the CPU each costs: its
    // 30 frames (BM_CourseSegment's ms_per_segment in process) plus the fork and its page copies.
    state.counters["ms_per_branch"] = ms / b;
    state.counters["cpu_ms_per_branch"] = cpu * 1000.0 / b;
}

void BM_GreedyLine(benchmark::State& state) {
    tools::LevelRunDef def;
    def.assetRoot = Assets();
    def.level = static_cast<int>(state.range(0));
    int stages = 0;
    for (auto _ : state) {
        tools::LevelRun run(def);
        run.UseGreedyPilot();
        stages = run.RunToEnd().stagesAtPad;
    }
    state.counters["stages"] = stages;
}

void BM_CourseSegment(benchmark::State& state) {
    tools::LevelRunDef def;
    def.assetRoot = Assets();
    def.level = static_cast<int>(state.range(0));
    double ms = 0;
    long segments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tools::LevelRun run(def);
        while (!run.OnCourse() && run.Outcome().end == tools::RunEnd::Running) run.Step();
        state.ResumeTiming();
        // Straight ahead: the course is the same length whatever the steering.
        const Clock::time_point t0 = Clock::now();
        while (run.OnCourse()) {
            for (int f = 0; f < 30 && run.OnCourse(); ++f) run.Step();
            ++segments;
        }
        ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    state.counters["ms_per_segment"] = segments ? ms / static_cast<double>(segments) : 0;
}

void BM_CheckOneLevel(benchmark::State& state) {
    tools::CheckDef def;
    def.assetRoot = Assets();
    int fail = 0;
    for (auto _ : state) {
        const tools::LevelReport r = tools::CheckOneLevel(def, static_cast<int>(state.range(0)), 30, 4);
        if (!r.checked) state.SkipWithError(r.error.c_str());
        fail = r.RandomFailPercent();
    }
    state.counters["random_fail_percent"] = fail;
}

void BM_CheckLaterPass(benchmark::State& state) {
    tools::CheckDef def;
    def.assetRoot = Assets();
    const int level = static_cast<int>(state.range(0));
    const tools::LevelReport first = tools::CheckOneLevel(def, level, 30, 4);
    for (auto _ : state) {
        const tools::LevelReport r = tools::CheckOneLevel(def, level + 30, 30, 4, &first);
        if (!r.checked) state.SkipWithError(r.error.c_str());
        if (!r.randomShared) state.SkipWithError("the random runs were played again");
    }
}

BENCHMARK(BM_PlannerSearch)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GreedyLine)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CourseSegment)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckOneLevel)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckLaterPass)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace apogee::bench
