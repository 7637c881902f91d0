#pragma once
// Builds scenes and prefab templates from JSON files under the asset root.

#include <string>

namespace apogee {

class Engine;
class GameObject;

class SceneLoader {
public:
    // Builds assets/scenes/<name>.json into the scene. All or nothing: on any error one line
    // names the file, the object path and the field, and no object of the file is left.
    static bool LoadScene(Engine& engine, const std::string& name);
};

}  // namespace apogee
