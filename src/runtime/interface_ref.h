#pragma once
// InterfaceRef<I>: a pointer to an interface (ILogic, IEventListener) that reads absent once the
// engine object behind it is destroyed, so the logic tree never calls through a dangling pointer.
// Built from the concrete type, it remembers the checked id of that type's engine Object (a
// component); an object that is not an engine Object is held as is, and whoever owns it keeps it
// alive while it is registered.
//
//   root->AttachListener(GameEvenKey::GameFinish, this);   // `this` is the component: checked
//
// Built from a plain `ILogic*` of a component, the check is lost: pass the concrete type.

#include <concepts>

#include "engine/objects/object.h"

namespace apogee {

template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    template <std::derived_from<I> T>
    InterfaceRef(T* target) : m_target(target) {
        if constexpr (std::derived_from<T, Object>)
            if (target) m_guard = static_cast<const Object*>(target)->Id();
    }

    // The target, or nullptr when none was given or its engine object has been destroyed.
    I* Get() const {
        if (!m_target) return nullptr;
        return (m_guard.IsNull() || Object::Lookup(m_guard)) ? m_target : nullptr;
    }
    // The target's identity, alive or not; only for comparison, never to call through.
    const I* Identity() const { return m_target; }
    bool IsChecked() const { return !m_guard.IsNull(); }

private:
    I* m_target = nullptr;
    ObjectId m_guard;
};

}  // namespace apogee
