#include "engine/objects/game_object.h"

#include "engine/engine.h"

namespace apogee {

GameObject::GameObject(Engine& engine, std::string name) : m_engine(&engine), m_name(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = m_transform; t; t = t->Parent())
        if (!t->gameObject().m_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    // A deferred instance gets its parts before anything sees it active.
    if (active && HasDeferredBuild() && m_inScene && !IsDestroyed()) m_engine->BuildDeferred(*this);
    const bool was = ActiveInHierarchy();
    m_activeSelf = active;
    const bool now = ActiveInHierarchy();
    if (was != now) PropagateActive(now);
}

void GameObject::PropagateActive(bool active) {
    if (!m_inScene || IsDestroyed()) return;
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (c->IsDestroyed() || c == m_transform) continue;
        if (active && c->m_enabled && !c->m_enableCalled) m_engine->ComponentEnabledChanged(*c, true);
        if (!active) {
            c->StopAllRoutines();
            if (c->m_enableCalled) m_engine->ComponentEnabledChanged(*c, false);
        }
    }
    const auto& children = m_transform->Children();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject& child = children[i]->gameObject();
        if (child.m_activeSelf) child.PropagateActive(active);
    }
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.m_gameObject = this;
    m_components.push_back(std::move(component));
    if (!m_transform) m_transform = static_cast<Transform*>(&c);  // the first component is the Transform
    if (m_inScene) m_engine->RegisterComponent(c);
    // `c` refers to the component now owned by m_components, not to the moved-from local.
    // cppcheck-suppress returnReference
    return c;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : m_components) {
        // A component destroyed on its own is gone; while the whole object is being torn
        // down, its components stay visible to each other's teardown hooks.
        if (c->IsDestroyed() && !IsDestroyed()) continue;
        if (c->GetType().IsA(type)) return c.get();
    }
    return nullptr;
}

Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (Component* c = GetComponent(type)) return c;
    for (Transform* child : m_transform->Children())
        if (Component* c = child->gameObject().GetComponentInChildren(type, includeInactive)) return c;
    return nullptr;
}

Component* GameObject::GetComponentInParent(const TypeInfo& type) const {
    for (const Transform* t = m_transform; t; t = t->Parent())
        if (Component* c = t->gameObject().GetComponent(type)) return c;
    return nullptr;
}

}  // namespace apogee
