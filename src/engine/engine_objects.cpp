// Engine: scene objects and components: creating them, adopting templates and copies into the
// scene, enabling, destroying at the end of the frame, and the queries over them.
#include <algorithm>
#include <cstdint>

#include "engine/engine.h"
#include "engine/scenes/instantiate.h"

namespace apogee {

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& Engine::NewObject(std::string name) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    owned->m_engineSlot = static_cast<uint32_t>(m_objects.size());
    m_objects.push_back(std::move(owned));
    return *m_objects.back();
}

void Engine::AddLive(Component& c) {
    c.m_engineSlot = static_cast<uint32_t>(m_live.size());
    m_live.push_back(&c);
    m_liveReady.push_back(0);
    UpdateReady(c);
}

void Engine::UpdateReady(const Component& c) {
    if (c.m_engineSlot != Object::kNoSlot) m_liveReady[c.m_engineSlot] = c.m_started && c.m_enableCalled;
}

GameObject& Engine::CreateGameObject(std::string name, Transform* parent) {
    GameObject& go = NewObject(std::move(name));
    go.m_inScene = true;
    go.AddComponent<Transform>();
    if (parent) go.m_transform->SetParent(parent, false);
    return go;
}

GameObject& Engine::CreateTemplate(std::string name, Transform* parent) {
    GameObject& go = NewObject(std::move(name));
    go.AddComponent<Transform>();
    if (parent) go.m_transform->SetParent(parent, false);
    return go;
}

static void CollectTree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform().Children()) CollectTree(child->gameObject(), out);
}

GameObject& Engine::AdoptIntoScene(GameObject& root, Transform* parent) {
    AdoptIntoScene(std::vector<GameObject*>{&root}, parent);
    return root;
}

// A deferred stand-in that is already active when it joins the scene is built first (children
// are visited after their parent's build, so a stand-in inside a template is reached too).
static void BuildActiveStandIns(Engine& engine, GameObject& go) {
    if (go.HasDeferredBuild() && go.ActiveSelf()) engine.BuildDeferred(go);
    const auto& children = go.transform().Children();
    for (size_t i = 0; i < children.size(); ++i) BuildActiveStandIns(engine, children[i]->gameObject());
}

void Engine::AdoptIntoScene(const std::vector<GameObject*>& roots, Transform* parent) {
    std::vector<GameObject*> tree;
    for (GameObject* root : roots) {
        if (parent) root->m_transform->SetParent(parent, false);
        BuildActiveStandIns(*this, *root);
        CollectTree(*root, tree);
    }
    for (GameObject* go : tree) go->m_inScene = true;
    // Created hooks for the whole batch first, so that enabled hooks can see every sibling.
    for (GameObject* go : tree)
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            Component& c = *go->m_components[i];
            if (&c == go->m_transform || c.m_awoken) continue;
            AddLive(c);
            c.m_awoken = true;
            if (!c.IsDestroyed()) c.Awake();
        }
    for (GameObject* go : tree) {
        if (go->IsDestroyed() || !go->ActiveInHierarchy()) continue;
        for (size_t i = 0; i < go->m_components.size(); ++i) {
            Component& c = *go->m_components[i];
            if (&c == go->m_transform || c.IsDestroyed() || !c.m_enabled || c.m_enableCalled) continue;
            ComponentEnabledChanged(c, true);
        }
    }
}

bool Engine::BuildDeferred(GameObject& go) {
    if (!go.HasDeferredBuild()) return true;
    const GameObject* source = go.m_deferredBuild.Get();
    go.m_deferredBuild.Reset();
    std::string error = "the prefab template is gone";
    const bool inScene = go.m_inScene;
    // Built as a template first, so no hook runs before every field is copied.
    go.m_inScene = false;
    const bool built = source && CloneTemplateInto(*source, go, error);
    go.m_inScene = inScene;
    if (!built) {
        m_log.Error("Engine::BuildDeferred-> " + go.Name() + ": " + error);
        return false;
    }
    if (inScene) AdoptIntoScene(go);
    return true;
}

void Engine::RegisterComponent(Component& c) {
    if (&c == &c.gameObject().transform()) return;
    AddLive(c);
    c.m_awoken = true;
    c.Awake();
    if (!c.IsDestroyed() && c.m_enabled && c.gameObject().ActiveInHierarchy()) ComponentEnabledChanged(c, true);
}

void Engine::ComponentEnabledChanged(Component& c, bool effective) {
    if (effective) {
        c.m_enableCalled = true;
        UpdateReady(c);
        c.OnEnable();
        if (!c.m_started && !c.m_startQueued && !c.IsDestroyed()) {
            c.m_startQueued = true;
            m_startQueue.emplace_back(c);
        }
    } else {
        c.m_enableCalled = false;
        UpdateReady(c);
        c.OnDisable();
    }
}

void Engine::Destroy(GameObject& go) {
    if (go.IsDestroyed()) return;
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    for (GameObject* g : tree) {
        for (auto& c : g->m_components) {
            c->MarkDestroyed();
        }
        g->MarkDestroyed();
    }
    m_destroyObjects.push_back(&go);
}

void Engine::Destroy(Component& c) {
    if (c.IsDestroyed()) return;
    if (&c == &c.gameObject().transform()) {
        m_log.Error("Engine::Destroy-> a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    c.MarkDestroyed();
    m_destroyComponents.push_back(&c);
}

void Engine::DontDestroyOnLoad(GameObject& go) {
    if (go.m_transform->Parent()) go.m_transform->SetParent(nullptr, true);
    go.m_surviveLoads = true;
}

void Engine::TearDown(GameObject& go) {
    if (!go.m_inScene) return;
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        Component& c = *go.m_components[i];
        if (&c == go.m_transform) continue;
        m_scheduler.StopAll(c);
        if (c.m_enableCalled) {
            c.m_enableCalled = false;
            UpdateReady(c);
            c.OnDisable();
        }
    }
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        Component& c = *go.m_components[i];
        if (&c != go.m_transform) DestroyHook(c);
    }
    const auto& children = go.m_transform->Children();
    for (size_t i = 0; i < children.size(); ++i) TearDown(children[i]->gameObject());
}

void Engine::DestroyHook(Component& c) {
    // Once only: a child queued for destroy before its parent is torn down with the parent too.
    if (!c.m_awoken) return;
    c.m_awoken = false;
    c.OnDestroy();
}

void Engine::ReleaseLive(Component& c) {
    if (c.m_engineSlot == Object::kNoSlot) return;
    m_live[c.m_engineSlot] = nullptr;
    m_liveReady[c.m_engineSlot] = 0;
    c.m_engineSlot = Object::kNoSlot;
    m_liveDirty = true;
}

void Engine::FreeTree(GameObject* go) {
    // The whole subtree goes, so its own child lists need no edits; the root was detached from
    // its parent before. Each entry is found through its slot: linear in the tree's size.
    for (Transform* child : go->m_transform->m_children) {
        child->m_parent = nullptr;
        FreeTree(&child->gameObject());
    }
    go->m_transform->m_children.clear();
    for (auto& c : go->m_components) ReleaseLive(*c);
    m_objects[go->m_engineSlot].reset();
    m_liveDirty = true;
}

void Engine::DetachFromParents(const std::vector<GameObject*>& roots) {
    // Mark and compact: each root forgets its parent, then every parent concerned drops those
    // children in one pass that keeps the order of the rest.
    m_prunedParents.clear();
    for (GameObject* go : roots) {
        Transform*& parent = go->m_transform->m_parent;
        if (!parent) continue;
        m_prunedParents.push_back(parent);
        parent = nullptr;
    }
    if (m_prunedParents.empty()) return;
    std::sort(m_prunedParents.begin(), m_prunedParents.end());
    m_prunedParents.erase(std::unique(m_prunedParents.begin(), m_prunedParents.end()), m_prunedParents.end());
    for (Transform* parent : m_prunedParents)
        std::erase_if(parent->m_children, [parent](const Transform* child) { return child->m_parent != parent; });
}

void Engine::CompactLists() {
    // Entries that keep their slot are not written: a forked headless run (the level planner)
    // then copies only the pages after the first hole instead of every component's.
    size_t kept = 0;
    for (size_t i = 0; i < m_live.size(); ++i)
        if (Component* c = m_live[i]) {
            if (kept != i) {
                m_liveReady[kept] = m_liveReady[c->m_engineSlot];
                c->m_engineSlot = static_cast<uint32_t>(kept);
                m_live[kept] = c;
            }
            ++kept;
        }
    m_live.resize(kept);
    m_liveReady.resize(kept);
    kept = 0;
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i]) {
            if (kept != i) {
                m_objects[i]->m_engineSlot = static_cast<uint32_t>(kept);
                m_objects[kept] = std::move(m_objects[i]);
            }
            ++kept;
        }
    m_objects.resize(kept);
    m_liveDirty = false;
}

void Engine::FlushDestroys() {
    // Teardown hooks may destroy more: loop until both queues stay empty.
    while (!m_destroyObjects.empty() || !m_destroyComponents.empty()) {
        std::vector<Component*> comps;
        comps.swap(m_destroyComponents);
        for (Component* c : comps) {
            m_scheduler.StopAll(*c);
            if (c->m_enableCalled) {
                c->m_enableCalled = false;
                UpdateReady(*c);
                c->OnDisable();
            }
            DestroyHook(*c);
        }
        for (Component* c : comps) {
            // Its object's own list is short; the engine's live list is reached by slot.
            auto& owned = c->gameObject().m_components;
            auto it = std::find_if(owned.begin(), owned.end(), [c](const auto& p) { return p.get() == c; });
            ReleaseLive(*c);
            if (it != owned.end()) owned.erase(it);
        }
        std::vector<GameObject*> objects;
        objects.swap(m_destroyObjects);
        for (GameObject* go : objects) TearDown(*go);
        DetachFromParents(objects);
        for (GameObject* go : objects) FreeTree(go);
    }
    if (m_liveDirty) CompactLists();
}

GameObject* Engine::Find(std::string_view name) const {
    for (const auto& go : m_objects)
        if (go && IsLiveSceneObject(*go) && go->Name() == name && go->ActiveInHierarchy()) return go.get();
    return nullptr;
}

Component* Engine::FindObjectOfType(const TypeInfo& type) const {
    for (const auto& go : m_objects)
        if (go && IsLiveSceneObject(*go) && go->ActiveInHierarchy())
            if (Component* c = go->GetComponent(type)) return c;
    return nullptr;
}

void Engine::RootObjects(std::vector<GameObject*>& out) const {
    for (const auto& go : m_objects)
        if (go && IsLiveSceneObject(*go) && !go->m_transform->Parent()) out.push_back(go.get());
}

}  // namespace apogee
