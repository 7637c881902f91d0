// A level layout (assets/Levels/Level1.json) through the loader, then, when accepted, through the
// real play scene: level 1 with that layout, the first touch, a drag across the course and two
// seconds of the run. A refused layout leaves nothing behind and names the file; an accepted one
// never makes the play scene refuse to load.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/objects/game_object.h"
#include "engine/scenes/resources.h"
#include "engine/scenes/scene_loader.h"
#include "fuzz_common.h"

namespace {

using namespace apogee;

constexpr float kStep = 1.0f / 60;
constexpr const char* kLevel = "Levels/Level1";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ContentWorld world("Levels");
    Engine& engine = *world.engine;
    GameObject* layout = world.LoadInput(kLevel, fuzz::Text(data, size), true);
    if (!layout) return 0;
    engine.resources().Add(kLevel, *layout);  // replaces the cached layout of the last input
    engine.settings().SetInt("GameLevel", 1);

    APOGEE_FUZZ_CHECK(engine.LoadSceneNow("PlayScene"),
                      "the play scene refused an accepted layout:" + world.log->Dump());
    engine.Step(kStep);
    engine.Step(kStep);
    engine.input().FingerDown(0, {540, 1200});
    engine.Step(kStep);
    for (int i = 1; i <= 20; ++i) {
        engine.input().FingerMove(0, {540.0f + static_cast<float>(i % 10) * 40 - 200, 1200});
        engine.Step(kStep);
    }
    engine.input().FingerUp(0, {540, 1200});
    for (int i = 0; i < 100; ++i) engine.Step(kStep);
    return 0;
}
