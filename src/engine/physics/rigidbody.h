#pragma once
// Rigidbody: makes its object (and the colliders on it and its children) a body of the physics
// world. A dynamic body falls under gravity, slows with drag, spins with its angular velocity
// and comes to rest on solid (non-trigger) static colliders; a kinematic body is moved only by
// game code but still has trigger contacts. Contacts of the body's colliders are reported to
// the components of the body's object.
//
// Forces are gathered and applied at the next fixed step: a force F in ForceMode::Force
// changes the velocity by F * dt / mass over that one step.
//
// Sleep: a body that has rested on a solid collider for half a second stops being simulated
// until something moves it (a force, a new velocity, game code moving its object, or its
// support going away). A body that falls below the world's fall limit is put to sleep for good
// and leaves the contact search, so debris costs nothing once it is out of sight: forces,
// explosions, new velocities and gravity or kinematic switches leave it where it is, and only
// game code moving its object back above the limit (a pooled part reused) brings it back.

#include "engine/core/math.h"
#include "engine/objects/component.h"

namespace apogee {

template <class T>
class Fields;

enum class ForceMode : uint8_t {
    Force,           // dv = F * dt / mass
    Acceleration,    // dv = F * dt
    Impulse,         // dv = F / mass
    VelocityChange,  // dv = F
};

enum class SleepState : uint8_t { Awake, Resting, OutOfWorld };

class Rigidbody final : public Component {
    APOGEE_COMPONENT(Rigidbody, Component)
public:
    Rigidbody() = default;

    float Mass() const { return m_mass; }
    void SetMass(float mass) { m_mass = mass > 1e-4f ? mass : 1e-4f; }
    Vec3 Velocity() const { return m_velocity; }
    void SetVelocity(Vec3 velocity);
    // Degrees per second about world axes.
    Vec3 AngularVelocity() const { return m_angularVelocity; }
    void SetAngularVelocity(Vec3 degreesPerSecond);
    bool IsKinematic() const { return m_kinematic; }
    // Becoming kinematic drops the velocity; the object then moves only by game code.
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool useGravity);
    // Linear drag: the velocity shrinks by the factor 1 / (1 + drag * dt) each step.
    float Drag() const { return m_drag; }
    void SetDrag(float drag) { m_drag = drag > 0 ? drag : 0; }
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag) { m_angularDrag = drag > 0 ? drag : 0; }
    // Spin given by an explosion, in degrees per second per unit of speed gained, about an axis
    // across the push, so parts blown off tumble as they fly.
    float ExplosionSpin() const { return m_explosionSpin; }
    void SetExplosionSpin(float degreesPerUnitSpeed) { m_explosionSpin = degreesPerUnitSpeed; }

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // A push away from `position` of `force` at the centre, falling off linearly to nothing at
    // `radius` (beyond it: no push; radius 0: full force at any distance). The push acts from
    // `upwardsModifier` below `position`, which lifts what it throws. Kinematic bodies ignore it.
    void AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    SleepState GetSleepState() const { return m_sleep; }
    bool IsSleeping() const { return m_sleep != SleepState::Awake; }
    void WakeUp();
    void PutToSleep();

    // Registered with the physics world (active, enabled, not destroyed).
    bool InWorld() const { return m_worldIndex >= 0 && !IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;

    // Fields in files: "mass", "drag", "angularDrag", "useGravity", "isKinematic",
    // "explosionSpin", "velocity", "angularVelocity".
    static void Describe(Fields<Rigidbody>& f);

private:
    friend class PhysicsWorld;
    void AddSpin(Vec3 direction, float speed, bool instant);

    float m_mass = 1;
    Vec3 m_velocity;
    Vec3 m_angularVelocity;
    bool m_kinematic = false;
    bool m_useGravity = true;
    float m_drag = 0;
    float m_angularDrag = 0.05f;
    float m_explosionSpin = 90;

    // Gathered until the next step: F/m per second (Force) plus accelerations, and spin.
    Vec3 m_pendingAcceleration;
    Vec3 m_pendingSpinRate;  // degrees per second gained per second of step

    SleepState m_sleep = SleepState::Awake;
    float m_restTime = 0;
    Vec3 m_sleepPosition;
    Quat m_sleepRotation;
    int m_worldIndex = -1;
};

}  // namespace apogee
