#pragma once
// MeshLibrary: meshes a game adds by name beside the engine's primitives, so scene and prefab
// files can name them ("mesh": "RocketStage"). Each is made by its recipe on first use and then
// shared by every renderer; the names stay known for the life of the process.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"

namespace apogee {

class MeshLibrary {
public:
    using Recipe = std::function<std::shared_ptr<Mesh>()>;
    // Adds `name`, made by `recipe` when first asked for; adding a known name again keeps the
    // first recipe (registration runs once per test and program, the mesh already made stays).
    static void Add(std::string name, Recipe recipe);
    // The shared mesh called `name`, or null when no recipe has that name.
    static std::shared_ptr<Mesh> Find(std::string_view name);
    // The names in the order they were added (for error messages).
    static std::vector<std::string> Names();
};

}  // namespace apogee
