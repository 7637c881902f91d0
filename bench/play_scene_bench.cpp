// The real play scene from the assets: the frame that reloads it (a new attempt: the old scene
// torn down, the ten layouts, four environments, rocket, canvas and rig built anew) and a frame of
// the run on level 1 (the rocket running, pick-ups flying in, the HUD, the camera), with the heap
// allocations of each. Headless: simulation only, no drawing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/transform.h"
#include "gameplay/character_control.h"
#include "screens/game_components.h"

namespace apogee {
namespace {

constexpr float kStep = 1.0f / 60;

std::string AssetDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../assets";
}

struct PlayScene {
    PlayScene() : engine(MakeDef()) {
        engine.input().SetScreenSize(1080, 1920);
        engine.LoadSceneNow("PlayScene");
        engine.Step(kStep);
    }
    static EngineDef MakeDef() {
        RegisterGameComponents();
        EngineDef def;
        def.assetRoot = AssetDir();
        def.consoleLog = false;
        return def;
    }
    // A new attempt, started with a touch outside the buttons.
    void StartRun() {
        engine.LoadScene("PlayScene");
        engine.Step(kStep);
        engine.Step(kStep);
        engine.input().FingerDown(0, {540, 1200});
        engine.Step(kStep);
        engine.input().FingerUp(0, {540, 1200});
        for (int i = 0; i < 30; ++i) engine.Step(kStep);
    }
    float RocketZ() const { return engine.FindObjectOfType<CharacterControl>()->transform().Position().z; }
    Engine engine;
};

void BM_PlaySceneReload(benchmark::State& state) {
    PlayScene scene;
    uint64_t allocs = 0;
    for (auto _ : state) {
        scene.engine.LoadScene("PlayScene");
        const uint64_t before = bench::AllocCount();
        scene.engine.Step(kStep);  // the load is served at the end of this frame
        allocs += bench::AllocCount() - before;
        state.PauseTiming();
        scene.engine.Step(kStep);  // the new scene's first frame
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(scene.engine.ObjectCount());
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlaySceneReload)->Unit(benchmark::kMillisecond);

void BM_PlaySceneRunFrame(benchmark::State& state) {
    PlayScene scene;
    scene.StartRun();
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = bench::AllocCount();
        scene.engine.Step(kStep);
        allocs += bench::AllocCount() - before;
        ++frames;
        if (frames % 300 == 0 && scene.RocketZ() > 90) {  // the pad is near: a new attempt
            state.PauseTiming();
            scene.StartRun();
            state.ResumeTiming();
        }
    }
    state.counters["allocs"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_PlaySceneRunFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace apogee
