#pragma once
// Collider: the shape of an object for trigger contacts, overlap queries and resting contacts.
// Its layer and tag are its object's. It takes part in physics while it is active and enabled:
// it joins the engine's PhysicsWorld in OnEnable and leaves it in OnDisable.
//
// A collider belongs to the nearest enabled Rigidbody on its object or a parent (a child
// collider of the rocket moves with the rocket and reports its contacts to the rocket).
// Without one it is static: it never moves by physics and has contacts only with bodies.
//
// Contacts of a collider that goes away (disabled, deactivated or destroyed) end silently: no
// exit is reported for them, and no contact of any kind is reported after it has gone. If it
// comes back while still overlapping, the next fixed step reports a fresh enter.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/objects/component.h"
#include "engine/physics/shapes.h"

namespace apogee {

class Rigidbody;
struct Mat4;
template <class T>
class Fields;

class Collider : public Component {
    APOGEE_COMPONENT(Collider, Component)
public:
    // A trigger reports enter/exit contacts and never pushes a body.
    bool IsTrigger() const { return m_isTrigger; }
    void SetTrigger(bool trigger) { m_isTrigger = trigger; }
    // Centre of the shape in the object's local space.
    Vec3 Center() const { return m_center; }
    void SetCenter(Vec3 center) { m_center = center; }

    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;
    int Layer() const;

    // The nearest enabled rigid body on this object or a parent, or nullptr (static).
    Rigidbody* AttachedRigidbody() const;
    // The shape in world space, from the transforms as they are now.
    WorldShape WorldShapeNow() const;
    // True while the collider takes part in physics (active, enabled, not destroyed).
    bool InWorld() const { return m_worldIndex >= 0 && !IsDestroyed(); }
    // Creation order, which orders query results.
    uint64_t Serial() const { return m_serial; }

    void OnEnable() override;
    void OnDisable() override;

    // Fields in files: "center", "isTrigger".
    static void Describe(Fields<Collider>& f);

protected:
    Collider();
    virtual WorldShape ComputeShape(const Mat4& localToWorld) const = 0;

private:
    friend class PhysicsWorld;
    Vec3 m_center;
    bool m_isTrigger = false;
    int m_worldIndex = -1;
    uint64_t m_serial = 0;
};

}  // namespace apogee
