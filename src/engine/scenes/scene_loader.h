#pragma once
// Builds scenes and prefab templates from JSON files under the asset root (the format is in
// docs/scene-format.md). Every object of a file is first built as a template, then references
// are resolved, and only a fully valid file reaches the scene: all or nothing. A fault is one
// error line naming the file, the object path and the field; the file's objects are destroyed.

#include <string>
#include <string_view>

namespace apogee {

class Engine;
class GameObject;

// A fault in a content file. `text` is the whole message ("Items/Crate.json: object
// \"Crate/Lid\", field \"Spinner.speed\": expected a number, got \"fast\""). `origin` is the
// message of the innermost file when the fault lies in a prefab used by this one.
struct ContentError {
    enum class Kind { Invalid, MissingFile, Cycle };
    Kind kind = Kind::Invalid;
    std::string text;
    std::string origin;
};

class SceneLoader {
public:
    // Builds assets/scenes/<name>.json into the scene; the engine calls it for scene loads.
    static bool LoadScene(Engine& engine, const std::string& name);
    // Adds the objects of a scene text to the scene (tools, tests). `file` names it in messages.
    static bool LoadSceneText(Engine& engine, std::string_view file, std::string_view text);
    // Builds assets/<path>.json as a prefab template (not in the scene, no hooks). Resources
    // calls it; use Resources::Load, which caches. nullptr on any fault, with `error` set.
    static GameObject* LoadPrefab(Engine& engine, const std::string& path, ContentError& error);
};

}  // namespace apogee
