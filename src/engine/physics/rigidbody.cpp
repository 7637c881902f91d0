/*
 * Holds a body's motion state between physics steps and turns calls from game code into changes of
 * it. A push either changes the velocity at once or waits in the pending fields, which
 * PhysicsWorld::MoveBody applies and clears in its next step. Pushes and setters that affect
 * motion wake a resting body, while an out-of-world body refuses pushes and new velocities.
 * Enabling the component adds it to the world's bodies, and disabling it takes it out again.
 */
#include "engine/physics/rigidbody.h"

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scenes/fields.h"

namespace apogee {

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (m_sleep == SleepState::OutOfWorld) return;
    m_velocity = velocity;
    WakeUp();
}

void Rigidbody::SetAngularVelocity(Vec3 degreesPerSecond) {
    if (m_sleep == SleepState::OutOfWorld) return;
    m_angularVelocity = degreesPerSecond;
    WakeUp();
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the same value again must not wipe the velocity; a real switch, in either direction,
    // starts from rest.
    if (m_kinematic == kinematic) return;
    m_kinematic = kinematic;
    m_velocity = {};
    m_angularVelocity = {};
    m_pendingAcceleration = {};
    m_pendingSpinRate = {};
    if (m_sleep != SleepState::OutOfWorld) WakeUp();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    m_useGravity = useGravity;
    if (m_sleep != SleepState::OutOfWorld) WakeUp();
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    // A body below the fall limit sleeps until game code brings its object back; a kick
    // (an explosion reaching the debris far below) must not send it off again.
    if (m_kinematic || m_sleep == SleepState::OutOfWorld) return;
    switch (mode) {
        case ForceMode::Force:
            // Force 10 on mass 2 waits as acceleration 5, worth 0.1 of speed over a 0.02 step; as
            // an Impulse it adds 5 at once.
            m_pendingAcceleration += force / m_mass;
            break;
        case ForceMode::Acceleration:
            m_pendingAcceleration += force;
            break;
        case ForceMode::Impulse:
            m_velocity += force / m_mass;
            break;
        case ForceMode::VelocityChange:
            m_velocity += force;
            break;
    }
    WakeUp();
}

void Rigidbody::AddExplosionForce(float force, Vec3 position, float radius, float upwardsModifier, ForceMode mode) {
    if (m_kinematic || m_sleep == SleepState::OutOfWorld) return;
    const Vec3 at = transform().Position();
    const float distance = Distance(at, position);
    if (radius > 0 && distance > radius) return;
    // Force 100 with radius 5 at distance 2 gives a share of 0.6, so a magnitude of 60.
    const float share = radius > 0 ? 1.0f - distance / radius : 1.0f;
    // The lift only bends the direction; reach and falloff use the true centre.
    const Vec3 away = at - (position - Vec3::Up() * upwardsModifier);
    const float awayLength = away.Length();
    const Vec3 direction = awayLength > 1e-6f ? away / awayLength : Vec3::Up();
    const float magnitude = force * share;
    AddForce(direction * magnitude, mode);
    const bool perMass = mode == ForceMode::Force || mode == ForceMode::Impulse;
    const bool instant = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    // Spin follows the speed gained, so the modes that divide by mass in AddForce divide here too.
    AddSpin(direction, perMass ? magnitude / m_mass : magnitude, instant);
}

void Rigidbody::AddSpin(Vec3 direction, float speed, bool instant) {
    Vec3 axis = Cross(direction, Vec3::Up());
    // A push straight up or down has no cross product with up, so a fixed axis stands in.
    axis = axis.SqrLength() > 1e-8f ? axis.Normalized() : Vec3::Right();
    const Vec3 spin = axis * (speed * m_explosionSpin);
    // Instant modes spin at once; the others gain spin over the next step, as they gain speed.
    if (instant)
        m_angularVelocity += spin;
    else
        m_pendingSpinRate += spin;
}

void Rigidbody::WakeUp() {
    m_sleep = SleepState::Awake;
    m_restTime = 0;
}

// The recorded pose is what CheckWake compares against, so the object must be at its final place
// before this call.
void Rigidbody::PutToSleep() {
    m_sleep = SleepState::Resting;
    m_velocity = {};
    m_angularVelocity = {};
    m_restTime = 0;
    m_sleepPosition = transform().Position();
    m_sleepRotation = transform().Rotation();
}

void Rigidbody::Describe(Fields<Rigidbody>& f) {
    f.Property("mass", &Rigidbody::Mass, &Rigidbody::SetMass);
    f.Property("drag", &Rigidbody::Drag, &Rigidbody::SetDrag);
    f.Property("angularDrag", &Rigidbody::AngularDrag, &Rigidbody::SetAngularDrag);
    f.Property("useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity);
    f.Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetKinematic);
    f.Property("explosionSpin", &Rigidbody::ExplosionSpin, &Rigidbody::SetExplosionSpin);
    // The velocities come after isKinematic, whose setter clears them when the flag changes.
    f.Property("velocity", &Rigidbody::Velocity, &Rigidbody::SetVelocity);
    f.Property("angularVelocity", &Rigidbody::AngularVelocity, &Rigidbody::SetAngularVelocity);
}

void Rigidbody::OnEnable() { engine().Module<PhysicsWorld>().Add(*this); }

void Rigidbody::OnDisable() {
    // The world may already be gone, and then there is no list to leave.
    if (PhysicsWorld* world = engine().FindModule<PhysicsWorld>()) world->Remove(*this);
}

}  // namespace apogee
