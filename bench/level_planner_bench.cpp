// The level check's bots on the shipped levels, headless:
//   BM_PlannerSearch   the planning bot's search of one level from one first touch (forked
//                      runs, one a branch); counters: branches, ms per branch
//   BM_GreedyLine      the greedy pilot's line through one level (one run, no search)
//   BM_CheckOneLevel   one level's whole check: the bots' line played twice, a straight run and
//                      32 random-steering runs
// The argument is the level.
#include <benchmark/benchmark.h>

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

void BM_PlannerSearch(benchmark::State& state) {
    tools::PlannerDef def;
    def.run.assetRoot = Assets();
    def.run.level = static_cast<int>(state.range(0));
    double ms = 0;
    long branches = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        const tools::PlanResult r = tools::PlanLevel(def);
        ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        branches += r.branches;
        if (!r.ok) state.SkipWithError(r.error.c_str());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["branches"] = static_cast<double>(branches) / n;
    state.counters["ms_per_branch"] = branches ? ms / static_cast<double>(branches) : 0;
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

BENCHMARK(BM_PlannerSearch)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GreedyLine)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckOneLevel)->Arg(2)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace apogee::bench
