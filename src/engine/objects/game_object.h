#pragma once
// GameObject: a named node of the scene with a tag, a layer, an active flag, one Transform and
// any number of components. Objects are created and destroyed through the Engine.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/objects/component.h"
#include "engine/objects/ref.h"
#include "engine/objects/transform.h"

namespace apogee {

class Engine;

class GameObject final : public Object {
public:
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    Transform& transform() { return *m_transform; }
    const Transform& transform() const { return *m_transform; }
    Engine& engine() const { return *m_engine; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const;
    // Activating or deactivating cascades OnEnable/OnDisable to the components of this object
    // and of its children whose effective state changes.
    void SetActive(bool active);

    // True for objects built into the scene (hooks run); false for prefab templates, which
    // never receive hooks and are only copied.
    bool InScene() const { return m_inScene; }
    bool SurvivesSceneLoad() const { return m_surviveLoads; }

    // A deferred prefab instance: an inactive stand-in that holds only its own name, tag, layer
    // and transform until it is first activated, when the prefab template's components and
    // children are copied onto it (before its enabled hooks run). A scene can hold many layouts
    // of which it shows one without paying for the others' objects.
    void DeferBuild(const GameObject& prefabTemplate) { m_deferredBuild = Ref<const GameObject>(prefabTemplate); }
    bool HasDeferredBuild() const { return !m_deferredBuild.Id().IsNull(); }
    const Ref<const GameObject>& DeferredTemplate() const { return m_deferredBuild; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    // Adds a component made elsewhere (the component registry, the cloner).
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(GetComponent(T::StaticType()));
    }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components)
            if (!(c->IsDestroyed() && !IsDestroyed()) && c->GetType().IsA(T::StaticType()))
                out.push_back(static_cast<T*>(c.get()));
    }
    // Depth-first over this object and its descendants; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
    }
    Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        GetComponents(out);
        for (Transform* child : m_transform->Children())
            child->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    // This object, then its parents upwards.
    template <class T>
    T* GetComponentInParent() const {
        return static_cast<T*>(GetComponentInParent(T::StaticType()));
    }
    Component* GetComponentInParent(const TypeInfo& type) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    ~GameObject() override;

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    GameObject(Engine& engine, std::string name);

    Component& Attach(std::unique_ptr<Component> component);
    // Runs OnEnable/OnDisable on every component whose effective state differs from `active`.
    void PropagateActive(bool active);

    Engine* m_engine;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_inScene = false;
    bool m_surviveLoads = false;
    bool m_destroyQueued = false;
    Transform* m_transform = nullptr;       // also owned by m_components[0]
    Ref<const GameObject> m_deferredBuild;  // the template to build from on first activation
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace apogee
