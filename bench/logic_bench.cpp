// The logic tree under load: a root with 1,000 leaves of mixed phases and priorities; the cost of
// its frame walks, of SendEvent + frame-start dispatch with bool and float parameters, and of
// 1,000 running timers, with the heap allocations of each steady frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/timer.h"

namespace apogee {
namespace {

constexpr int kLeaves = 1000;

// Trivial per-frame work, as a component (the game's usual leaf) or as a plain object.
class ComponentLeaf : public Component, public ILogic {
    APOGEE_COMPONENT(ComponentLeaf, Component)
public:
    void OnFixedUpdate() override { ++calls; }
    void OnUpdate() override { ++calls; }
    void OnLateUpdate() override { ++calls; }
    uint64_t calls = 0;
};

class PlainLeaf : public ILogic {
public:
    void OnFixedUpdate() override { ++calls; }
    void OnUpdate() override { ++calls; }
    void OnLateUpdate() override { ++calls; }
    uint64_t calls = 0;
};

class CountingListener : public Component, public IEventListener {
    APOGEE_COMPONENT(CountingListener, Component)
public:
    explicit CountingListener(bool consume) : m_consume(consume) {}
    bool HandleEvent(uint32_t, const EventParam& param1, const EventParam&) override {
        if (param1.IsBool()) sum += param1.AsBool() ? 1.0 : 0.0;
        if (param1.IsFloat()) sum += param1.AsFloat();
        return m_consume;
    }
    int32_t GetListenerPriority(uint32_t) override { return 0; }
    double sum = 0;

private:
    bool m_consume;
};

LogicType PhaseOf(int i) {
    static constexpr LogicType kPhases[] = {LogicType::Default, LogicType::Update, LogicType::FixedUpdate,
                                            LogicType::LateUpdate};
    return kPhases[i % 4];
}

// An engine with a root whose 1,000 leaves cycle through the four phases and seven priorities.
struct LogicScene {
    explicit LogicScene(bool componentLeaves) : engine(MakeDef()) {
        root = &engine.CreateGameObject("LogicNodeMgr").AddComponent<LogicNodeMgr>();
        for (int i = 0; i < kLeaves; ++i) {
            AttachResult result;
            if (componentLeaves) {
                auto& leaf = engine.CreateGameObject("Leaf").AddComponent<ComponentLeaf>();
                result = root->AttachLogic(&leaf, PhaseOf(i), i % 7);
            } else {
                plain.push_back(std::make_unique<PlainLeaf>());
                result = root->AttachLogic(plain.back().get(), PhaseOf(i), i % 7);
            }
            if (result != AttachResult::Attached) std::abort();
        }
    }
    static EngineDef MakeDef() {
        EngineDef def;
        def.consoleLog = false;
        return def;
    }
    void Frame() {
        root->OnFixedUpdateRoot();
        root->OnLogicFrameRoot();
        root->OnUpdateRoot();
        root->OnLateUpdateRoot();
    }

    Engine engine;
    LogicNodeMgr* root = nullptr;
    std::vector<std::unique_ptr<PlainLeaf>> plain;
};

// Heap allocations per unit of work since `before`, read before any counter is stored (storing
// one allocates).
double AllocsPer(const benchmark::State& state, uint64_t before, double unitsPerIteration = 1.0) {
    const auto allocs = static_cast<double>(bench::AllocCount() - before);
    return allocs / (static_cast<double>(state.iterations()) * unitsPerIteration);
}

// The per-frame walk alone (OnUpdateRoot): 500 of the 1,000 leaves are in the per-frame list.
void BM_LogicUpdateWalk1000Leaves(benchmark::State& state) {
    LogicScene scene(state.range(0) != 0);
    for (int i = 0; i < 10; ++i) scene.Frame();
    const double updateLeaves = static_cast<double>(scene.root->PhaseList(LogicType::Update)->size());
    const uint64_t before = bench::AllocCount();
    for (auto _ : state) scene.root->OnUpdateRoot();
    state.counters["allocs_per_frame"] = AllocsPer(state, before);
    state.counters["update_leaves"] = updateLeaves;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * static_cast<int64_t>(updateLeaves)));
    state.SetLabel(state.range(0) ? "component leaves" : "plain leaves");
}
BENCHMARK(BM_LogicUpdateWalk1000Leaves)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One whole frame of the tree: one fixed step, the frame start (nothing queued), the per-frame
// and the late walks.
void BM_LogicFrame1000Leaves(benchmark::State& state) {
    LogicScene scene(true);
    for (int i = 0; i < 10; ++i) scene.Frame();
    const uint64_t before = bench::AllocCount();
    for (auto _ : state) scene.Frame();
    state.counters["allocs_per_frame"] = AllocsPer(state, before);
}
BENCHMARK(BM_LogicFrame1000Leaves)->Unit(benchmark::kMicrosecond);

// SendEvent + dispatch: each frame sends `range(0)` events with bool or float parameters over
// 16 keys (each key: two listeners that decline, then one that consumes) and runs the frame start,
// which dispatches the previous frame's events. Time per item = time per dispatched event.
void BM_LogicSendAndDispatch(benchmark::State& state) {
    LogicScene scene(true);
    constexpr uint32_t kKeys = 16;
    for (uint32_t key = 1; key <= kKeys; ++key)
        for (bool consume : {false, false, true})
            scene.root->AttachListener(key,
                                       &scene.engine.CreateGameObject("L").AddComponent<CountingListener>(consume));
    const int64_t perFrame = state.range(0);
    auto sendFrame = [&] {
        for (int64_t i = 0; i < perFrame; ++i) {
            const uint32_t key = 1 + static_cast<uint32_t>(i) % kKeys;
            if (i % 2)
                scene.root->SendEvent(key, true);
            else
                scene.root->SendEvent(key, static_cast<float>(i), false);
        }
        scene.root->OnLogicFrameRoot();
    };
    for (int i = 0; i < 10; ++i) sendFrame();  // both queues at capacity
    const uint64_t before = bench::AllocCount();
    for (auto _ : state) sendFrame();
    const double perEvent = AllocsPer(state, before, static_cast<double>(perFrame));
    state.counters["allocs_per_event"] = perEvent;
    state.counters["allocs_per_frame"] = perEvent * static_cast<double>(perFrame);
    state.SetItemsProcessed(state.iterations() * perFrame);
}
BENCHMARK(BM_LogicSendAndDispatch)->Arg(1)->Arg(64)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 1,000 running timers (half delay, half progress; looping) in the per-frame walk of a stepped
// engine frame.
void BM_Timers1000(benchmark::State& state) {
    EngineDef def;
    def.consoleLog = false;
    Engine engine(std::move(def));
    LogicNodeMgr* root = LogicNodeMgr::Instance();
    double sink = 0;
    std::vector<std::shared_ptr<Timer>> timers;
    for (int i = 0; i < kLeaves; ++i) {
        if (i % 2)
            timers.push_back(
                Timer::DelayTimer(0.5f, DelayCallBack::From([&sink] { sink += 1; }), TimerType::Loop, true));
        else
            timers.push_back(Timer::ProgressTimer(0.5f, ProgressCallBack::From([&sink](float p) { sink += p; }),
                                                  TimerType::Loop, true));
    }
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
    const uint64_t before = bench::AllocCount();
    for (auto _ : state) root->OnUpdateRoot();
    state.counters["allocs_per_frame"] = AllocsPer(state, before);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_Timers1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace apogee
