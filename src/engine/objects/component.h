#pragma once
// Component: behaviour attached to a GameObject. The engine calls its hooks in the frame order
// (input, fixed steps, start, frame, routines, tweens, late frame, render, end of frame,
// destroys, scene load). Frame, fixed and late hooks run only after Start has run once.

#include "engine/objects/object.h"
#include "engine/objects/ref.h"
#include "engine/objects/type_info.h"
#include "engine/time/routine.h"

namespace apogee {

class Collider;
class Engine;
class GameObject;
class Transform;

class Component : public Object {
public:
    static const TypeInfo& StaticType() {
        static const TypeInfo info{"Component", nullptr};
        return info;
    }
    virtual const TypeInfo& GetType() const { return StaticType(); }

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    Engine& engine() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy (and not destroyed).
    bool IsActiveAndEnabled() const;
    // Its start hook has run (frame, fixed and late hooks wait for it).
    bool Started() const { return m_started; }

    // Frame routines owned by this component. The body runs at once up to its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Hooks, in the order the engine may call them over a component's life.
    virtual void Awake() {}     // created: once, when added or loaded
    virtual void OnEnable() {}  // each time it becomes active and enabled
    virtual void Start() {}     // once, before its first frame
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend class Scheduler;

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_enableCalled = false;  // OnEnable ran and OnDisable has not yet
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    U* p = ref.Get();
    if (p && p->GetType().IsA(T::StaticType())) return Ref<T>(static_cast<T*>(p));
    return {};
}

// Casts a component to a subtype when its run-time type matches, else nullptr.
template <class T>
T* ComponentCast(Component* c) {
    return (c && c->GetType().IsA(T::StaticType())) ? static_cast<T*>(c) : nullptr;
}

}  // namespace apogee
