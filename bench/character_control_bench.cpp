// The player's rocket in steady play, in the real play scene's company (game manager, level
// scene, camera rig, in-game canvas): running with a full stack past pick-ups outside its
// search sphere, and climbing after the launch (a ShowLaunchScene event every frame). Each case
// reports the heap allocations of a frame; the rocket's own work allocates none.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/scenes/scene_loader.h"
#include "gameplay/character_control.h"
#include "runtime/game_even_key.h"
#include "runtime/logic_node_mgr.h"
#include "runtime/object_pool_manager.h"
#include "screens/game_components.h"

namespace apogee {
namespace {

constexpr float kStep = 1.0f / 60;

// Cuts the file name off this source file's compile-time path, so bench/x.cpp gives
// bench/../assets. The assets are therefore found through the source tree, whatever the working
// directory, as long as the compiled-in path still resolves at run time.
std::string AssetDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../assets";
}

// `course` is spliced into the Level's child list directly after the Rocket object, so it must be
// empty or start with a comma; otherwise the JSON is malformed.
std::string Scene(const std::string& course) {
    return R"({"objects": [
        {"prefab": "Prefabs/CameraRig", "name": "CameraRig", "transform": {"position": [0, 6, -10]}},
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "GameScene",
         "components": [{"type": "GameScene", "levels": ["#level"], "scenes": ["#env"], "m_bIsProduct": true}],
         "children": [
            {"name": "Level", "id": "level", "children": [
                {"prefab": "Prefabs/Rocket", "name": "Rocket",
                 "components": [{"type": "CharacterControl", "MaxMoveDistance": 100000}]})" +
           course + R"(]},
            {"name": "Environment", "id": "env", "children": [
                {"name": "Sky", "components": [{"type": "MeshRenderer", "mesh": "Sphere", "materials": [
                    {"name": "BenchSky", "shader": "Sky", "colors": {"_Top": "#2F3FBF", "_Bottom": "#6972DB"},
                     "floats": {"_mult": 1.1, "_pwer": 4}}]}]}]}
         ]},
        {"prefab": "UI/GameCanvas", "name": "Canvas"}
    ]})";
}

// The benchmark library may call a case several times while it settles the iteration count, and
// each call builds a new scene. The singleton pool outlives them, so it is reset on both sides.
struct RocketScene {
    explicit RocketScene(const std::string& course) : engine(MakeDef()) {
        ObjectPoolManager::ResetInstanceForTests();
        // Must come before the load, since the scene text names component types such as
        // CharacterControl.
        RegisterGameComponents();
        engine.input().SetScreenSize(1080, 1920);
        SceneLoader::LoadSceneText(engine, "scenes/RocketBench.json", Scene(course));
        engine.Step(kStep);
        rocket = engine.FindObjectOfType<CharacterControl>();
        engine.input().FingerDown(0, {540, 1200});
        // A frame runs between press and release, so the touch is held for one step instead of
        // starting and ending in the same one.
        engine.Step(kStep);
        engine.input().FingerUp(0, {540, 1200});
        // Sends nine pick-ups, i from 1 to 9.
        for (int i = 1; i < 10; ++i) LogicNodeMgr::Instance()->SendEvent(GameEvenKey::PlayerPickUp);
        // 120 steps of 1/60 s let two simulated seconds pass before anything is measured.
        for (int i = 0; i < 120; ++i) engine.Step(kStep);
    }
    // This body runs before the members are destroyed, so the pool is reset while the engine still
    // exists.
    ~RocketScene() { ObjectPoolManager::ResetInstanceForTests(); }
    static EngineDef MakeDef() {
        EngineDef def;
        def.assetRoot = AssetDir();
        def.consoleLog = false;
        return def;
    }
    Engine engine;
    CharacterControl* rocket = nullptr;
};

void Measure(benchmark::State& state, RocketScene& scene) {
    const uint64_t before = bench::AllocCount();
    for (auto _ : state) scene.engine.Step(kStep);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations());
}

void BM_RocketRunningFrame(benchmark::State& state) {
    // Pick-ups along the lane's edge, found by no search: the query runs over them every frame.
    std::string course;
    // Places 40 pick-ups at x = 4, with z from 0 to 195 in steps of 5.
    for (int i = 0; i < 40; ++i)
        course +=
            R"(, {"prefab": "Prefabs/MiniRocket", "transform": {"position": [4, 0, )" + std::to_string(5 * i) + "]}}";
    RocketScene scene(course);
    Measure(state, scene);
    state.counters["stages"] = scene.rocket ? scene.rocket->m_iCurRocketFloorCount : 0;
}
BENCHMARK(BM_RocketRunningFrame)->Unit(benchmark::kMicrosecond);

void BM_RocketClimbFrame(benchmark::State& state) {
    RocketScene scene(R"(, {"prefab": "Prefabs/Target", "transform": {"position": [0, 0, 3]}})");
    // Steps untimed until the climb starts, for at most 1,200 frames (20 simulated seconds). If it
    // never starts, the measurement still runs.
    for (int i = 0; i < 60 * 20 && !(scene.rocket && scene.rocket->m_bIsMoveUp); ++i) scene.engine.Step(kStep);
    Measure(state, scene);
    // Read after the timed loop, so 1 means the rocket was still climbing at the end; 0 marks
    // timings that can't be taken as a climb.
    state.counters["climbing"] = scene.rocket && scene.rocket->m_bIsMoveUp ? 1 : 0;
}
BENCHMARK(BM_RocketClimbFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace apogee
