/*
 * Registers the box collider, sphere collider and rigid body types with the component registry,
 * and keeps no state of its own.
 */
#include "engine/physics/register_physics.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scenes/component_registry.h"

namespace apogee {

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<BoxCollider>();
    ComponentRegistry::Register<SphereCollider>();
    ComponentRegistry::Register<Rigidbody>();
}

}  // namespace apogee
