#pragma once
// Physics: the game's entry to the current engine's PhysicsWorld, for code that has no engine
// reference at hand.
//
//   std::vector<Collider*> found;
//   Physics::OverlapSphere(rocket.Position() + center, radius, itemsLayer, found);

#include <cstdint>
#include <vector>

#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_world.h"

namespace apogee {

class Physics {
public:
    static PhysicsWorld& World() { return Engine::Current().Module<PhysicsWorld>(); }

    static int OverlapSphere(Vec3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out) {
        return World().OverlapSphere(center, radius, layerMask, out);
    }
    static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers) {
        return World().OverlapSphere(center, radius, layerMask);
    }
    static Vec3 Gravity() { return World().Gravity(); }
    static void SetGravity(Vec3 gravity) { World().SetGravity(gravity); }
};

}  // namespace apogee
