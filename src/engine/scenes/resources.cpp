/*
 * Keeps one template per prefab path and builds it from its file when first asked for. Paths are
 * checked by IsPlainPath and stripped by Key before lookup, so "/UI/Home" and "UI/Home" share an
 * entry. LoadForContent and the scene loader call each other when prefabs use prefabs, and
 * m_loading records that nesting so that a cycle ends in an error instead of endless recursion.
 */
#include "engine/scenes/resources.h"

#include <algorithm>

#include "engine/core/quoted_input.h"
#include "engine/engine.h"
#include "engine/scenes/json_text.h"
#include "engine/scenes/scene_loader.h"

namespace apogee {

// Clear calls into the engine, so the engine must still be able to destroy objects when this runs.
Resources::~Resources() { Clear(); }

void Resources::Clear() {
    for (auto& [path, prefab] : m_templates)
        if (GameObject* go = prefab.Get()) m_engine.Destroy(*go);
    m_templates.clear();
}

// The path should be plain: Load and Exists refuse any other before they look in the cache. A
// scene object is logged and handed back uncached.
GameObject& Resources::Add(std::string path, GameObject& prefab) {
    if (prefab.InScene()) {
        m_engine.log().Error("Resources::Add-> " + QuoteInput(path) + ": " + QuoteInput(prefab.Name()) +
                             " is a scene object, not a template; it is not cached");
        return prefab;
    }
    Ref<GameObject>& slot = m_templates[std::string(Key(path))];
    // A replaced template is destroyed, but adding the same object again under its path must not
    // destroy it.
    if (GameObject* old = slot.Get(); old && old != &prefab) m_engine.Destroy(*old);
    slot = Ref<GameObject>(prefab);
    return prefab;
}

// An entry whose template is gone counts as not cached.
bool Resources::IsCached(std::string_view path) const {
    const auto it = m_templates.find(std::string(Key(path)));
    return it != m_templates.end() && it->second;
}

// Only looks for the file; one that exists may still fail to load.
bool Resources::Exists(std::string_view path) const {
    return IsPlainPath(path) &&
           (IsCached(path) || FileExists(m_engine.AssetRoot() + "/" + std::string(Key(path)) + ".json"));
}

// Takes off a single slash, so "//UI" still starts with an empty part and is refused. The result
// points into the caller's text.
std::string_view Resources::Key(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}

bool Resources::IsPlainPath(std::string_view path) {
    path = Key(path);
    while (true) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // An empty part covers the empty path, "A//B" and a trailing slash as in "A/".
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

std::string Resources::PlainPathRule() {
    return "an optional leading \"/\", then parts separated by single \"/\", none empty, \".\" or \"..\"";
}

GameObject* Resources::LoadForContent(std::string_view pathView, ContentError& error) {
    if (!IsPlainPath(pathView)) {
        error.kind = ContentError::Kind::Invalid;
        error.text = "prefab path " + QuoteInput(pathView) + " is not a plain path below the asset folder (" +
                     PlainPathRule() + ")";
        error.origin = error.text;
        return nullptr;
    }
    const std::string path(Key(pathView));
    if (const auto it = m_templates.find(path); it != m_templates.end() && it->second) return it->second.Get();
    if (std::find(m_loading.begin(), m_loading.end(), path) != m_loading.end()) {
        std::string chain;
        // The chain starts at the repeated prefab, not at the outermost: X using A, A using B and
        // B using A gives "A -> B -> A".
        for (auto it = std::find(m_loading.begin(), m_loading.end(), path); it != m_loading.end(); ++it)
            chain += *it + " -> ";
        error.kind = ContentError::Kind::Cycle;
        error.text = "prefab cycle: " + chain + path;
        error.origin = error.text;
        return nullptr;
    }
    m_loading.push_back(path);
    GameObject* prefab = SceneLoader::LoadPrefab(m_engine, path, error);
    m_loading.pop_back();
    // Looked up afresh, since nested loads may have added entries meanwhile. A failed load stores
    // nothing.
    if (prefab) m_templates[path] = Ref<GameObject>(prefab);
    return prefab;
}

GameObject* Resources::Load(std::string_view path) {
    ContentError error;
    GameObject* prefab = LoadForContent(path, error);
    if (!prefab) m_engine.log().Error("Resources::Load-> " + error.text);
    return prefab;
}

}  // namespace apogee
