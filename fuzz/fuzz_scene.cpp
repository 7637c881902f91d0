// Scene text through the loader, as a player's game would meet a damaged or hand-edited scene.
// A refused file must leave nothing behind (the object count is back where it was once the frame
// has freed the file's templates) and say so in exactly one error line naming the file. An
// accepted scene plays a few frames with a tap and a drag, is cloned root by root, and plays on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/objects/game_object.h"
#include "engine/scenes/instantiate.h"
#include "engine/scenes/scene_loader.h"
#include "fuzz_common.h"

namespace {

using namespace apogee;

constexpr std::string_view kFile = "scenes/fuzz.json";
constexpr float kStep = 1.0f / 60;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ContentWorld world;
    Engine& engine = *world.engine;
    fuzz::ClearScene(engine);
    const size_t before = engine.ObjectCount();
    std::vector<GameObject*> survivors;  // objects kept across loads are not the file's to clone
    engine.RootObjects(survivors);
    world.log->Clear();

    if (!SceneLoader::LoadSceneText(engine, kFile, fuzz::Text(data, size))) {
        APOGEE_FUZZ_CHECK(world.log->Count(LogLevel::Error) == 1,
                          "a refused scene writes exactly one error line:" + world.log->Dump());
        APOGEE_FUZZ_CHECK(world.log->Lines().back().text.find(kFile) != std::string::npos,
                          "the error line names the file:" + world.log->Dump());
        engine.Step(kStep);
        APOGEE_FUZZ_CHECK(engine.ObjectCount() == before,
                          "a refused scene left " + std::to_string(engine.ObjectCount() - before) + " objects behind");
        return 0;
    }

    engine.Step(kStep);
    engine.input().FingerDown(0, {540, 1200});
    engine.Step(kStep);
    engine.input().FingerMove(0, {700, 1100});
    engine.Step(kStep);
    engine.input().FingerUp(0, {700, 1100});
    engine.Step(kStep);

    std::vector<GameObject*> roots;
    engine.RootObjects(roots);
    for (GameObject* root : roots)
        if (!root->IsDestroyed() && std::find(survivors.begin(), survivors.end(), root) == survivors.end())
            Instantiate(*root);
    for (int i = 0; i < 3; ++i) engine.Step(kStep);
    return 0;
}
