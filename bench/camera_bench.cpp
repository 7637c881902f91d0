// The camera rig in a running frame: the rig following a rocket that runs forward and steers,
// in the run state with a pull-back under way, with the heap allocations of each steady frame;
// and the smoothing step alone, scalar and vector.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "alloc_counter.h"
#include "camera/camera_center.h"
#include "engine/core/smooth_damp.h"
#include "engine/engine.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"

namespace apogee {
namespace {

constexpr float kStep = 1.0f / 60;

struct RigFrame {
    RigFrame() : engine(MakeDef()) {
        root = LogicNodeMgr::Instance();
        GameObject& rigObject = engine.CreateGameObject("CameraRig");
        rigObject.transform().SetPosition({0, 6, -10});
        engine.CreateGameObject("CameraShowPoint", &rigObject.transform());
        rig = &rigObject.AddComponent<CameraCenter>();
        rig->freazeY = true;
        rig->freazeZ = true;
        rocket = &engine.CreateGameObject("Rocket").transform();
        engine.Step(kStep);
        root->SendEvent(GameEvenKey::CameraFollowInit, *rocket);
        root->SendEvent(GameEvenKey::CameraGaming, 0.0f);
        for (int i = 0; i < 3; ++i) Frame();
        root->SendEvent(GameEvenKey::CameraPushOrPull, 5.0f);
        for (int i = 0; i < 3; ++i) Frame();
    }
    static EngineDef MakeDef() {
        EngineDef def;
        def.consoleLog = false;
        return def;
    }
    void Frame() {
        ++frame;
        rocket->SetPosition(
            {std::sin(static_cast<float>(frame) * 0.05f) * 2, 1, static_cast<float>(frame % 3000) * 0.2f});
        engine.Step(kStep);
    }

    Engine engine;
    LogicNodeMgr* root = nullptr;
    CameraCenter* rig = nullptr;
    Transform* rocket = nullptr;
    int64_t frame = 0;
};

void BM_CameraRigFollowFrame(benchmark::State& state) {
    RigFrame scene;
    const uint64_t before = bench::AllocCount();
    for (auto _ : state) scene.Frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations());
    // The rig must really be following: locked to the rocket along the run (which restarts every
    // 3,000 frames, so positions stay where floats are fine-grained).
    const float lag = scene.rig->transform().Position().z - scene.rocket->Position().z;
    if (std::fabs(lag - scene.rig->m_vOffset.z) > 1e-3f || !scene.rig->CameraStateMachine.IsInState(1))
        state.SkipWithError("the rig is not following the rocket");
}
BENCHMARK(BM_CameraRigFollowFrame)->Unit(benchmark::kMicrosecond);

void BM_SmoothDampFloat(benchmark::State& state) {
    float x = 0, v = 0, goal = 10;
    for (auto _ : state) {
        x = SmoothDamp(x, goal, v, 0.3f, kNoSpeedLimit, kStep);
        goal = -goal + x * 1e-3f;
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_SmoothDampFloat);

void BM_SmoothDampVec3(benchmark::State& state) {
    Vec3 p{}, v{}, goal{10, 4, 20};
    for (auto _ : state) {
        p = SmoothDamp(p, goal, v, 0.3f, 8, kStep);
        goal = -goal;
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_SmoothDampVec3);

}  // namespace
}  // namespace apogee
