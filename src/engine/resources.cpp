/*
 * Keeps a map from path strings to prefab templates that code registers, and hands them out by
 * path. Lookup is exact, and a miss logs one error.
 */
#include "engine/resources.h"

#include "engine/engine.h"

namespace apogee {

// Clear calls into the engine, so the engine must outlive this object.
Resources::~Resources() { Clear(); }

void Resources::Clear() {
    for (auto& [path, prefab] : m_templates)
        if (Object::Lookup(prefab->Id())) m_engine.Destroy(*prefab);
    m_templates.clear();
}

GameObject& Resources::Add(std::string path, GameObject& prefab) {
    m_templates[std::move(path)] = &prefab;
    return prefab;
}

bool Resources::Exists(std::string_view path) const { return m_templates.find(std::string(path)) != m_templates.end(); }

GameObject* Resources::Load(std::string_view path) {
    const auto it = m_templates.find(std::string(path));
    if (it != m_templates.end() && Object::Lookup(it->second->Id())) return it->second;
    m_engine.log().Error("Resources::Load-> no resource at \"" + std::string(path) + "\"");
    return nullptr;
}

}  // namespace apogee
