#include "runtime/object_info.h"

#include "engine/objects/game_object.h"
#include "engine/scenes/component_registry.h"
#include "runtime/object_pool_manager.h"

namespace apogee {

void ObjectInfo::Describe(Fields<ObjectInfo>& f) {
    f.Field("lifetime", &ObjectInfo::lifetime);
    f.Field("poolName", &ObjectInfo::poolName);
}

void ObjectInfo::OnEnable() {
    if (lifetime > 0) StartRoutine(CountDown(lifetime));
}

Routine ObjectInfo::CountDown(float seconds) {
    co_await WaitSeconds(seconds);
    // The pool name is read now, not at the start: Get writes it before activating anyway.
    ObjectPoolManager::instance().RemoveGameObject(poolName, &gameObject());
}

void RegisterObjectPoolComponents() { ComponentRegistry::Register<ObjectInfo>(); }

}  // namespace apogee
