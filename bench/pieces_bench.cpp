// The course's pieces in steady play: gears and bridges shuttling, built walls, waiting and
// flying pick-ups, rows laid out and named every frame and labels facing the camera, with the
// heap allocations of each frame (expected 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/scenes/scene_loader.h"
#include "gameplay/min_rocke.h"
#include "runtime/logic_node_mgr.h"
#include "screens/game_components.h"

namespace apogee {
namespace {

constexpr float kStep = 1.0f / 60;

// Derived from this source file's path as the compiler was given it, so the assets must still be
// there at run time, and a relative path is resolved from the working directory.
std::string AssetDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../assets";
}

// Builds the scene as JSON text. Rows are 10 units apart: row 1 has its gear at z 10, bridge at
// 12, wall at 14, waiting pick-up at 16 and flying one at 18. The "Row" objects get no position of
// their own. Later entries start with a comma, so the camera and rocket must stay in front.
std::string Course(int rows) {
    std::string objects =
        R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [3, 4, -6], "euler": [25, -15, 0]},
            "components": [{"type": "Camera"}]},
           {"name": "Rocket"})";
    for (int i = 0; i < rows; ++i) {
        auto z = [i](int offset) { return std::to_string(10 * i + offset); };
        objects += R"(, {"prefab": "Prefabs/Gear", "transform": {"position": [0, 0, )" + z(0) + "]}}";
        objects += R"(, {"prefab": "Prefabs/Bridge", "transform": {"position": [0, 0, )" + z(2) + "]}}";
        objects += R"(, {"prefab": "Prefabs/Wall", "transform": {"position": [0, 0, )" + z(4) + "]}}";
        objects += R"(, {"prefab": "Prefabs/MiniRocket", "transform": {"position": [1, 0, )" + z(6) + "]}}";
        objects += R"(, {"prefab": "Prefabs/MiniRocket", "name": "Flying", "transform": {"position": [0, 0, )" + z(8) +
                   "]}, \"components\": [{\"type\": \"MinRocke\", \"moveSpeed\": 0.0001}]}";
        objects += R"(, {"name": "Row", "components": [
                {"type": "ChildeInterval", "interval": [1, 0, 0], "isStart": true},
                {"type": "CreateNameByAccumulator", "childName": "Slot", "startNumber": 1, "isStart": true}],
             "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}, {"name": "d"},
                          {"name": "e", "components": [{"type": "FaceToCamera"}]}]})";
    }
    return R"({"objects": [)" + objects + "]}";
}

// Component types are registered before the scene is loaded, because its text refers to them by
// name. The constructor also does the warm-up, 120 steps or two seconds of play, so a benchmark
// can start counting as soon as it returns.
struct CourseFrame {
    explicit CourseFrame(int rows) : engine(MakeDef()) {
        RegisterGameComponents();
        SceneLoader::LoadSceneText(engine, "scenes/PiecesBench.json", Course(rows));
        engine.Step(kStep);
        // Half of the pick-ups fly (too slowly to arrive): the flight step runs every frame.
        Transform& rocket = engine.Find("Rocket")->transform();
        std::vector<MinRocke*> pickups;
        engine.FindObjectsOfType(pickups);
        // The name must match the one Course writes; otherwise no pick-up is sent off and the
        // flight goes unmeasured.
        for (MinRocke* p : pickups)
            if (p->gameObject().Name() == "Flying") p->PickUp(rocket, {0, 0.1f, 0});
        for (int i = 0; i < 120; ++i) engine.Step(kStep);
    }
    // Static because it runs in the initialiser of `engine`, before the object has any members.
    static EngineDef MakeDef() {
        EngineDef def;
        def.assetRoot = AssetDir();
        def.consoleLog = false;
        return def;
    }
    Engine engine;
};

void BM_CoursePiecesFrame(benchmark::State& state) {
    CourseFrame scene(static_cast<int>(state.range(0)));
    // Read after the scene is built, so loading and warm-up allocations stay out of the average. A
    // few stray ones still show: 5 over 1000 frames reads 0.005.
    const uint64_t before = bench::AllocCount();
    for (auto _ : state) scene.engine.Step(kStep);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(scene.engine.ObjectCount());
}
// One row against ten shows how the cost grows with the number of pieces.
BENCHMARK(BM_CoursePiecesFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace apogee
