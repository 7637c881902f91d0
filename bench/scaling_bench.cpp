// How the engine's costs grow with the number of objects: 100, 1,000, 10,000 and 50,000 objects
// created, destroyed, loaded from a scene text, reloaded, instantiated, stepped, and their
// renderers registered and removed. Each case reports "per_object" (time per object): a flat
// column across the sizes means linear cost, a growing one a cliff. Scenes are half roots and
// half children of those roots, as levels are nested; one case keeps every object under one
// parent, the worst case for sibling lists.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register_render.h"
#include "engine/render/render_world.h"
#include "engine/scenes/component_registry.h"
#include "engine/scenes/instantiate.h"
#include "engine/scenes/scene_loader.h"

namespace apogee {
namespace {

// Its per-frame work is a single increment, so in BM_Frame the time is nearly all the engine's own
// cost of reaching each component. The scene benchmarks find it by its type name, which is why
// they register it before any text is loaded.
class ScaleCounter : public Component {
    APOGEE_COMPONENT(ScaleCounter, Component)
public:
    void Update() override { ++frames; }
    int frames = 0;
};

// Console output is off so that printing log lines cannot enter the timings.
EngineDef QuietEngine() {
    EngineDef def;
    def.consoleLog = false;
    return def;
}

// The invariant rate multiplies the count by the iterations and divides by the elapsed time, and
// kInvert turns that into seconds per object. With 1,000 objects and 10 iterations in 20 ms, the
// rate is 10,000 / 0.02 s = 500,000 per second, reported as 2 microseconds. The count is the
// benchmark's first argument, so a case must be registered with one.
void PerObject(benchmark::State& state) {
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// `count` objects with a ScaleCounter each: count / 2 roots, each with one child.
std::vector<GameObject*> Populate(Engine& engine, int count) {
    std::vector<GameObject*> roots;
    // The halving rounds down, so an odd count would make one object fewer than PerObject divides
    // by. Only the roots are returned, as DestroyAll relies on a child going with its parent.
    roots.reserve(static_cast<size_t>(count / 2));
    for (int i = 0; i < count / 2; ++i) {
        GameObject& root = engine.CreateGameObject("Root");
        root.AddComponent<ScaleCounter>();
        GameObject& child = engine.CreateGameObject("Child", &root.transform());
        child.AddComponent<ScaleCounter>();
        roots.push_back(&root);
    }
    return roots;
}

// Destroys the given roots, then runs a frame of zero length so that removal work the engine
// leaves for a frame is finished before returning, without game time moving on.
void DestroyAll(Engine& engine, const std::vector<GameObject*>& roots) {
    for (GameObject* root : roots) engine.Destroy(*root);
    engine.Step(0);
}

// The same shape as Populate, as scene text.
std::string SceneText(int count) {
    // A count of 4 gives two Root entries with one comma between them, each holding one Child, so
    // four objects in all. The text is built once per benchmark, outside the timed loop.
    std::string text = "{\"objects\": [";
    for (int i = 0; i < count / 2; ++i) {
        if (i > 0) text += ',';
        text += R"({"name": "Root", "components": [{"type": "ScaleCounter"}], )"
                R"("children": [{"name": "Child", "components": [{"type": "ScaleCounter"}]}]})";
    }
    text += "]}";
    return text;
}

// Teardown happens with the clock stopped, so each iteration fills an engine that holds no objects
// from the one before. The timed part includes growing the list of roots, a single reservation.
void BM_CreateObjects(benchmark::State& state) {
    Engine engine(QuietEngine());
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::vector<GameObject*> roots = Populate(engine, count);
        state.PauseTiming();
        DestroyAll(engine, roots);
        state.ResumeTiming();
    }
    PerObject(state);
}

// The reverse of BM_CreateObjects: building is untimed, while the Destroy calls and the frame that
// follows them are timed. Only half the objects are destroyed by name, but the time is divided by
// all of them.
void BM_DestroyObjects(benchmark::State& state) {
    Engine engine(QuietEngine());
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<GameObject*> roots = Populate(engine, count);
        state.ResumeTiming();
        DestroyAll(engine, roots);  // in creation order, the front of every list first
    }
    PerObject(state);
}

// The parent is created once and survives every iteration, so the children always leave the same
// sibling list, first created first. It is not part of the count.
void BM_DestroySiblings(benchmark::State& state) {
    Engine engine(QuietEngine());
    const int count = static_cast<int>(state.range(0));
    GameObject& parent = engine.CreateGameObject("Parent");
    // Sized once and overwritten on each pass, so the list itself allocates nothing in the loop.
    // After the step the pointers are stale until the next refill.
    std::vector<GameObject*> children(static_cast<size_t>(count));
    for (auto _ : state) {
        state.PauseTiming();
        for (GameObject*& child : children) child = &engine.CreateGameObject("Child", &parent.transform());
        state.ResumeTiming();
        for (GameObject* child : children) engine.Destroy(*child);
        engine.Step(0);
    }
    PerObject(state);
}

// Times parsing the text as well as building the objects, since the loader is handed the raw text
// on every pass. The component has to be registered first or its type name in the text would mean
// nothing to the loader.
void BM_SceneLoad(benchmark::State& state) {
    ComponentRegistry::Register<ScaleCounter>();
    Engine engine(QuietEngine());
    const int count = static_cast<int>(state.range(0));
    const std::string text = SceneText(count);
    // A scene that builds nothing and reports success: switching to it is how the loaded objects
    // are cleared, here with the clock stopped.
    engine.RegisterScene("Empty", [](Engine&) { return true; });
    for (auto _ : state) {
        if (!SceneLoader::LoadSceneText(engine, "Scaling.json", text)) state.SkipWithError("scene did not load");
        state.PauseTiming();
        engine.LoadSceneNow("Empty");
        state.ResumeTiming();
    }
    PerObject(state);
}

void BM_SceneReload(benchmark::State& state) {
    ComponentRegistry::Register<ScaleCounter>();
    Engine engine(QuietEngine());
    const int count = static_cast<int>(state.range(0));
    const std::string text = SceneText(count);
    // The loader holds a reference to the text, not a copy, so the string has to stay alive for as
    // long as this scene may be loaded.
    engine.RegisterScene("Scaling", [&text](Engine& e) { return SceneLoader::LoadSceneText(e, "Scaling.json", text); });
    engine.RegisterScene("Empty", [](Engine&) { return true; });
    // Loaded once before the loop so that the first timed pass, like the later ones, has an old
    // copy to unload. The time per object therefore covers one removal and one creation.
    engine.LoadSceneNow("Scaling");
    for (auto _ : state) engine.LoadSceneNow("Scaling");  // unload the old copy, build the new one
    PerObject(state);
}

// Loading is untimed here and only the switch to the empty scene is measured, so this and
// BM_SceneLoad show separately the two halves that BM_SceneReload times together.
void BM_SceneUnload(benchmark::State& state) {
    ComponentRegistry::Register<ScaleCounter>();
    Engine engine(QuietEngine());
    const int count = static_cast<int>(state.range(0));
    const std::string text = SceneText(count);
    engine.RegisterScene("Scaling", [&text](Engine& e) { return SceneLoader::LoadSceneText(e, "Scaling.json", text); });
    engine.RegisterScene("Empty", [](Engine&) { return true; });
    for (auto _ : state) {
        state.PauseTiming();
        engine.LoadSceneNow("Scaling");
        state.ResumeTiming();
        engine.LoadSceneNow("Empty");
    }
    PerObject(state);
}

void BM_Instantiate(benchmark::State& state) {
    Engine engine(QuietEngine());
    const int count = static_cast<int>(state.range(0));
    GameObject& prefab = engine.CreateTemplate("Prefab");
    prefab.AddComponent<ScaleCounter>();
    engine.CreateTemplate("Child", &prefab.transform()).AddComponent<ScaleCounter>();
    // The template is two objects, a parent and its child, so half as many copies give the full
    // count: 1,000 objects come from 500 calls to Instantiate.
    std::vector<GameObject*> copies(static_cast<size_t>(count / 2));
    for (auto _ : state) {
        for (GameObject*& copy : copies) copy = Instantiate(prefab);
        state.PauseTiming();
        DestroyAll(engine, copies);
        state.ResumeTiming();
    }
    PerObject(state);
}

void BM_Frame(benchmark::State& state) {
    Engine engine(QuietEngine());
    const int count = static_cast<int>(state.range(0));
    Populate(engine, count);
    // A few frames run first so that start-up work of the new objects falls outside both the
    // timing and the allocation count taken next.
    for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60.0f);
    const uint64_t before = bench::AllocCount();
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    // Divided as doubles so that rare allocations still show: 3 over 1,000 frames reads 0.003
    // instead of 0.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations()));
    PerObject(state);
}

// Renderers register when they become active and leave when they stop: switching every
// renderer off in creation order, then on again.
void BM_RendererRegistration(benchmark::State& state) {
    Engine engine(QuietEngine());
    RenderWorld& world = engine.Module<RenderWorld>();
    const int count = static_cast<int>(state.range(0));
    std::vector<GameObject*> objects;
    objects.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        GameObject& go = engine.CreateGameObject("Renderer");
        go.AddComponent<MeshRenderer>();
        objects.push_back(&go);
    }
    // Each pass ends with every object active again, so the next starts from the same state. The
    // time per object covers one removal and one registration.
    for (auto _ : state) {
        for (GameObject* go : objects) go->SetActive(false);
        for (GameObject* go : objects) go->SetActive(true);
    }
    state.counters["renderers"] = static_cast<double>(world.Renderers().size());
    PerObject(state);
}

// Each size reaches the benchmark as state.range(0). All are even, so the cases that build pairs
// make exactly the number of objects they are divided by.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_CreateObjects)->Apply(Sizes);
BENCHMARK(BM_DestroyObjects)->Apply(Sizes);
BENCHMARK(BM_DestroySiblings)->Apply(Sizes);
BENCHMARK(BM_SceneLoad)->Apply(Sizes);
BENCHMARK(BM_SceneUnload)->Apply(Sizes);
BENCHMARK(BM_SceneReload)->Apply(Sizes);
BENCHMARK(BM_Instantiate)->Apply(Sizes);
BENCHMARK(BM_Frame)->Apply(Sizes);
BENCHMARK(BM_RendererRegistration)->Apply(Sizes);

}  // namespace
}  // namespace apogee
