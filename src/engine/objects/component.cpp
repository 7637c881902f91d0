/*
 * Connects a component to the engine through its owning GameObject, so nearly everything here
 * needs the m_gameObject that Attach sets.
 */
#include "engine/objects/component.h"

#include <cstdio>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/objects/game_object.h"

namespace apogee {

void FailNullDereference(const char* typeName) {
    std::fprintf(stderr, "fatal: dereferenced an absent %s (its target was destroyed or never set)\n", typeName);
    std::abort();
}

Transform& Component::transform() const { return m_gameObject->transform(); }

Engine& Component::engine() const { return m_gameObject->engine(); }

bool Component::IsActiveAndEnabled() const {
    return m_enabled && !IsDestroyed() && m_gameObject->InScene() && m_gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The new flag is kept even when no hook may run now; AdoptIntoScene or PropagateActive reads
    // it later and calls OnEnable then.
    if (!m_gameObject->InScene() || IsDestroyed() || !m_gameObject->ActiveInHierarchy()) return;
    // Unlike deactivating the GameObject, this path makes no StopAllRoutines call.
    engine().ComponentEnabledChanged(*this, enabled);
}

RoutineId Component::StartRoutine(Routine routine) {
    // The active and enabled flags change before the hooks run, so a start from OnEnable passes
    // here and one from OnDisable is refused.
    if (!IsActiveAndEnabled()) {
        // Matches the rule that routines never run on an inactive owner.
        engine().log().Warning("Component::StartRoutine-> owner is inactive, routine not started");
        return {};
    }
    const Time& t = engine().time();
    return engine().scheduler().Start(*this, std::move(routine), t.FrameCount(), t.GameTimePrecise());
}

void Component::StopRoutine(RoutineId id) { engine().scheduler().Stop(id); }

void Component::StopAllRoutines() { engine().scheduler().StopAll(*this); }

}  // namespace apogee
