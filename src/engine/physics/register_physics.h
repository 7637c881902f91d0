#pragma once
// Makes the physics components known to scene and prefab files by type name ("BoxCollider",
// "SphereCollider", "Rigidbody"). Call once at start-up, before loading content; calling
// again is harmless.

namespace apogee {

void RegisterPhysicsComponents();

}  // namespace apogee
