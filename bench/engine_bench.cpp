// Frame cost of the engine driver: a scene of 1,000 objects whose components have frame hooks.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/engine.h"

namespace apogee {
namespace {

class Spinner : public Component {
    APOGEE_COMPONENT(Spinner, Component)
public:
    void Update() override {
        const float dt = engine().time().DeltaTime();
        transform().SetLocalPosition(transform().LocalPosition() + Vec3{0, dt, 0});
        angle += 90.0f * dt;
    }
    void LateUpdate() override { sum += angle; }
    float angle = 0;
    float sum = 0;
};

class Ticker : public Component {
    APOGEE_COMPONENT(Ticker, Component)
public:
    void FixedUpdate() override { ++ticks; }
    int ticks = 0;
};

void BM_EngineFrame1000Objects(benchmark::State& state) {
    EngineDef def;
    def.consoleLog = false;
    Engine engine(std::move(def));
    // Half the objects are children, as scenes are nested.
    for (int i = 0; i < 500; ++i) {
        GameObject& parent = engine.CreateGameObject("P");
        parent.AddComponent<Spinner>();
        GameObject& child = engine.CreateGameObject("C", &parent.transform());
        child.AddComponent<Spinner>();
        child.AddComponent<Ticker>();
    }
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);  // starts done, vectors at capacity
    const uint64_t before = bench::AllocCount();
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations()));
    state.counters["objects"] = static_cast<double>(engine.ObjectCount());
}
BENCHMARK(BM_EngineFrame1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace apogee
