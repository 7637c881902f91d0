#pragma once
// ObjectInfo: the component every pooled instance carries, with the name of its pool and its
// lifetime. Each time its object is activated with a positive lifetime it starts CountDown,
// which gives the object back to its pool after that many seconds of game time. Deactivating
// the object (an early return) ends the countdown with it, so a countdown never returns an
// instance that has been taken out again.
//
// Registered for scene and prefab files as "ObjectInfo" with the fields "lifetime" and
// "poolName" (RegisterObjectPoolComponents; ObjectPoolManager also registers it on first use).

#include <string>

#include "engine/objects/component.h"
#include "engine/scenes/fields.h"

namespace apogee {

class ObjectInfo final : public Component {
    APOGEE_COMPONENT(ObjectInfo, Component)
public:
    float lifetime = 0;  // seconds after activation; 0 or less: never returns by itself
    std::string poolName;

    static void Describe(Fields<ObjectInfo>& f);

    void OnEnable() override;
    // Waits `seconds` of game time, then hands the object to
    // ObjectPoolManager::instance().RemoveGameObject(poolName, object).
    Routine CountDown(float seconds);
};

// Makes ObjectInfo known to the component registry (harmless when repeated).
void RegisterObjectPoolComponents();

}  // namespace apogee
