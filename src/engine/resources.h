#pragma once
// Resources loaded by path below the asset root: prefab templates ("Items/Rocket_middle" is
// assets/Items/Rocket_middle.json). Templates are cached, never in the scene, and copied by
// Instantiate.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace apogee {

class Engine;
class GameObject;
class Transform;

class Resources {
public:
    explicit Resources(Engine& engine) : m_engine(engine) {}
    ~Resources();

    // The template at `path`, loaded on first use; nullptr (and one error line) when missing
    // or malformed.
    GameObject* Load(std::string_view path);
    // Registers a template built in code under `path` (tests, tools, procedural content).
    // `prefab` must be a template (Engine::CreateTemplate).
    GameObject& Add(std::string path, GameObject& prefab);
    bool Exists(std::string_view path) const;
    void Clear();

private:
    Engine& m_engine;
    std::unordered_map<std::string, GameObject*> m_templates;  // owned by the engine
};

// A copy of `original` (a template or a live object) in the scene, under `parent`. Components
// are copied field by field; references inside the copied tree point at the copies.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

}  // namespace apogee
