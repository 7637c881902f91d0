/*
 * Connects a collider to its object's tag, layer and transform, and to the PhysicsWorld it joins
 * and leaves as it is enabled and disabled.
 */
#include "engine/physics/collider.h"

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scenes/fields.h"

namespace apogee {
namespace {
// Only ever counts up, so serials are not reused and give a stable creation order.
uint64_t g_nextSerial = 1;
}

Collider::Collider() : m_serial(g_nextSerial++) {}

const std::string& Collider::Tag() const { return gameObject().Tag(); }

bool Collider::CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }

int Collider::Layer() const { return gameObject().Layer(); }

Rigidbody* Collider::AttachedRigidbody() const {
    // Starts at the collider's own object. A body that is not in the world is passed over, and the
    // search continues upward.
    for (const Transform* t = &transform(); t; t = t->Parent())
        if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>(); body && body->InWorld()) return body;
    return nullptr;
}

WorldShape Collider::WorldShapeNow() const { return ComputeShape(transform().LocalToWorldMatrix()); }

void Collider::Describe(Fields<Collider>& f) {
    f.Property("center", &Collider::Center, &Collider::SetCenter);
    f.Property("isTrigger", &Collider::IsTrigger, &Collider::SetTrigger);
}

void Collider::OnEnable() { engine().Module<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
    if (PhysicsWorld* world = engine().FindModule<PhysicsWorld>()) world->Remove(*this);
}

}  // namespace apogee
