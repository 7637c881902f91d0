#pragma once
// Resources loaded by path below the asset root: prefab templates ("Items/Rocket_middle" is
// assets/Items/Rocket_middle.json). Templates are built once and cached, are never in the
// scene and receive no hooks; Instantiate (instantiate.h) copies them into the scene.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/objects/ref.h"
#include "engine/scenes/instantiate.h"

namespace apogee {

class Engine;
class GameObject;
struct ContentError;

class Resources {
public:
    explicit Resources(Engine& engine) : m_engine(engine) {}
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The template at `path`, built on first use; nullptr and one error line when the file is
    // missing or bad (a later call tries the file again).
    GameObject* Load(std::string_view path);
    // As Load, without logging: for the scene loader, which reports prefab faults inside its
    // own message. Also refuses a prefab that (through other prefabs) contains itself.
    GameObject* LoadForContent(std::string_view path, ContentError& error);
    // Registers a template built in code under `path` (tests, tools, procedural content).
    // `prefab` must be a template (Engine::CreateTemplate); the cache owns it from now on.
    GameObject& Add(std::string path, GameObject& prefab);
    // Cached, or a file is there to load.
    bool Exists(std::string_view path) const;
    bool IsCached(std::string_view path) const;
    // Destroys every cached template.
    void Clear();

    // A path the cache can key: parts separated by single "/", none empty, "." or "..", after
    // an optional leading "/" (the asset root: "/UI/Home" is "UI/Home"). Any other spelling of a
    // file would build a second template of it, or reach outside the assets.
    static bool IsPlainPath(std::string_view path);
    static std::string PlainPathRule();  // the rule, for error messages

private:
    static std::string_view Key(std::string_view path);  // the path without its leading "/"

    Engine& m_engine;
    std::unordered_map<std::string, Ref<GameObject>> m_templates;
    std::vector<std::string> m_loading;  // prefabs being built, outermost first
};

}  // namespace apogee
