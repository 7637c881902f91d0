// Prefab text through the loader (assets/Fuzz/Input.json, beside the project's own prefabs, which
// it may name). A refused prefab must leave nothing behind: no objects once the frame has freed
// them, nothing cached, and an error naming the file. An accepted one is put into the scene,
// played a few frames, cloned from the live copy, played on, and its template destroyed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/objects/game_object.h"
#include "engine/objects/ref.h"
#include "engine/scenes/instantiate.h"
#include "engine/scenes/resources.h"
#include "engine/scenes/scene_loader.h"
#include "fuzz_common.h"

namespace {

using namespace apogee;

constexpr float kStep = 1.0f / 60;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ContentWorld world("Fuzz");
    Engine& engine = *world.engine;
    GameObject* prefab = world.LoadInput("Fuzz/Input", fuzz::Text(data, size), false);
    if (!prefab) return 0;

    const Ref<GameObject> tpl(*prefab);
    const Ref<GameObject> copy(Instantiate(*prefab));
    for (int i = 0; i < 3; ++i) engine.Step(kStep);
    if (GameObject* live = copy.Get()) Instantiate(*live);
    for (int i = 0; i < 3; ++i) engine.Step(kStep);
    if (GameObject* t = tpl.Get()) engine.Destroy(*t);
    return 0;
}
