// PhysicsWorld: moving the rigid bodies one fixed step: sub-steps against the solid colliders,
// support under a resting body, sleeping and waking.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace apogee {
namespace {

// Bounds the sub-steps, and so the contact tests, that one fast body can cost in a step.
constexpr int kMaxSubSteps = 128;
constexpr float kRestSpeed = 0.05f;      // units per second
constexpr float kRestSpin = 5.0f;        // degrees per second
constexpr float kTimeToSleep = 0.5f;     // seconds at rest before a body sleeps
constexpr float kSupportMargin = 0.01f;  // how far below a sleeping body its support may be
constexpr float kContactSpinDamping = 10.0f;

// The tolerance is on the squared distance, so positions up to about 0.00001 units apart count as
// the same.
bool SamePose(Vec3 a, Vec3 b) { return (a - b).SqrLength() <= 1e-10f; }
// q and -q are the same rotation, hence the absolute value; the tolerance is about a twentieth of
// a degree.
bool SamePose(Quat a, Quat b) { return std::fabs(Dot(a, b)) >= 1.0f - 1e-7f; }

}  // namespace

void PhysicsWorld::MoveBodies(float dt) {
    for (size_t b = 0; b < m_bodies.size(); ++b) MoveBody(static_cast<int>(b), dt);
}

// Shifts each solid shape of the body 0.01 units along gravity and looks for a static solid there.
// Without gravity nothing can fall, so support is assumed; with gravity, a body that has no solid
// colliders never has support.
bool PhysicsWorld::HasSupport(int bodyIndex) {
    const float g = m_gravity.Length();
    if (g <= 0) return true;
    const Vec3 probe = m_gravity * (kSupportMargin / g);
    const int begin = m_bodyStart[static_cast<size_t>(bodyIndex)];
    const int end = m_bodyStart[static_cast<size_t>(bodyIndex) + 1];
    for (int k = begin; k < end; ++k) {
        const Proxy& p = m_proxies[static_cast<size_t>(m_bodyProxies[static_cast<size_t>(k)])];
        if (p.trigger) continue;
        WorldShape moved = p.shape;
        moved.Translate(probe);
        const Aabb bounds = moved.Bounds();
        for (int s : m_staticSolids) {
            const Proxy& q = m_proxies[static_cast<size_t>(s)];
            if (q.bounds.Overlaps(bounds) && Overlap(moved, q.shape)) return true;
        }
    }
    return false;
}

// Returns true when the body must be simulated this step. A resting body stays asleep only while
// its pose matches the one PutToSleep recorded and it still has support; an out-of-world body is
// judged by height alone.
bool PhysicsWorld::CheckWake(Rigidbody& rb, int bodyIndex) {
    const Transform& t = rb.transform();
    if (rb.m_sleep == SleepState::OutOfWorld) {
        if (t.Position().y < m_fallLimit) return false;
    } else if (SamePose(t.Position(), rb.m_sleepPosition) && SamePose(t.Rotation(), rb.m_sleepRotation) &&
               HasSupport(bodyIndex)) {
        return false;
    }
    rb.WakeUp();
    return true;
}

void PhysicsWorld::MoveBody(int bodyIndex, float dt) {
    Rigidbody& rb = *m_bodies[static_cast<size_t>(bodyIndex)];
    // Kinematic bodies are not moved here, but their proxies stay in place for the trigger search.
    if (rb.IsDestroyed() || rb.m_kinematic) {
        rb.m_pendingAcceleration = {};
        rb.m_pendingSpinRate = {};
        return;
    }
    if (rb.m_sleep != SleepState::Awake && !CheckWake(rb, bodyIndex)) return;

    Transform& t = rb.transform();
    // Velocity is updated before position, so this step already moves with it: from rest under
    // -9.81 with dt 0.02, v.y becomes -0.196 and the body drops about 0.004.
    Vec3 v = rb.m_velocity + (rb.m_pendingAcceleration + (rb.m_useGravity ? m_gravity : Vec3{})) * dt;
    Vec3 w = rb.m_angularVelocity + rb.m_pendingSpinRate * dt;
    rb.m_pendingAcceleration = {};
    rb.m_pendingSpinRate = {};
    // Dividing keeps the factor between 0 and 1 for whatever drag the setters allow, so strong
    // drag cannot reverse the motion. Drag 2 with dt 0.02 gives 1 / 1.04, about 0.96.
    v *= 1.0f / (1.0f + rb.m_drag * dt);
    w *= 1.0f / (1.0f + rb.m_angularDrag * dt);

    const int begin = m_bodyStart[static_cast<size_t>(bodyIndex)];
    const int end = m_bodyStart[static_cast<size_t>(bodyIndex) + 1];
    auto proxyAt = [&](int k) -> Proxy& {
        return m_proxies[static_cast<size_t>(m_bodyProxies[static_cast<size_t>(k)])];
    };

    // Turn first, about the object's origin; the colliders follow through the transforms.
    const float spin = w.Length();
    // The threshold also keeps the division by spin away from zero.
    if (spin > 1e-4f) {
        t.SetRotation(Quat::AngleAxis(spin * dt, w / spin) * t.Rotation());
        for (int k = begin; k < end; ++k) {
            Proxy& p = proxyAt(k);
            // The proxy shapes predate the turn, so they are taken again before the contact tests
            // use them.
            p.shape = p.collider->WorldShapeNow();
            p.bounds = p.shape.Bounds();
        }
    }

    bool hasSolid = false;
    float minHalf = std::numeric_limits<float>::max();
    Aabb solidBounds{};
    for (int k = begin; k < end; ++k) {
        const Proxy& p = proxyAt(k);
        if (p.trigger) continue;
        solidBounds = hasSolid ? Aabb::Union(solidBounds, p.bounds) : p.bounds;
        minHalf = std::min(minHalf, p.shape.MinHalfExtent());
        hasSolid = true;
    }

    m_candidates.clear();
    if (hasSolid) {
        // Covers the start and end of the straight path, so the sub-steps test only the static
        // solids near it.
        const Aabb swept = Aabb::Union(solidBounds, solidBounds.Translated(v * dt)).Expanded(kSupportMargin);
        for (int s : m_staticSolids)
            if (m_proxies[static_cast<size_t>(s)].bounds.Overlaps(swept)) m_candidates.push_back(s);
    }

    Vec3 moved;
    bool grounded = false;
    if (m_candidates.empty()) {
        moved = v * dt;
    } else {
        // Short enough sub-steps that no centre can cross a surface it is touching.
        const float limit = 0.5f * std::max(minHalf, 1e-3f);
        const float travel = v.Length() * dt;
        // Clamped while still a float: a body fast enough would overflow the int.
        const float wanted = std::ceil(travel / limit);
        const int steps = !(travel > limit) ? 1 : wanted < kMaxSubSteps ? static_cast<int>(wanted) : kMaxSubSteps;
        const float h = dt / static_cast<float>(steps);
        // Only the shapes move during the sub-steps; the total gathers in moved and reaches the
        // transform once, after the loop.
        auto shiftSolids = [&](Vec3 d) {
            for (int k = begin; k < end; ++k)
                if (Proxy& p = proxyAt(k); !p.trigger) p.shape.Translate(d);
            moved += d;
        };
        for (int s = 0; s < steps; ++s) {
            // Uses v as the earlier contacts left it, so the rest of the step follows the slide or
            // bounce.
            shiftSolids(v * h);
            for (int k = begin; k < end; ++k) {
                const Proxy& p = proxyAt(k);
                if (p.trigger) continue;
                for (int c : m_candidates) {
                    Vec3 n;
                    float depth;
                    if (!Penetration(p.shape, m_proxies[static_cast<size_t>(c)].shape, n, depth)) continue;
                    // The normal points from the static collider towards the body. The shift
                    // reaches p.shape at once, so the next candidate is tested against the
                    // corrected position.
                    if (depth > 0) shiftSolids(n * depth);
                    const float vn = Dot(v, n);
                    if (vn < 0) {
                        // Stop the approach (or bounce), and slide with Coulomb friction.
                        const Vec3 tangent = v - n * vn;
                        const float slide = tangent.Length();
                        // Friction takes off speed in proportion to the approach speed. For v (3,
                        // -2, 0), normal (0, 1, 0) and friction 0.6, the slide of 3 loses 1.2,
                        // leaving (1.8, 0, 0) without bounce; a bounce of 0.5 adds 1 upwards.
                        const float drop = m_friction * -vn;
                        const Vec3 kept = slide > drop ? tangent * ((slide - drop) / slide) : Vec3{};
                        v = kept - n * (vn * m_bounce);
                    }
                    // Only surfaces tilted less than 60 degrees from level count as ground; walls
                    // and steep slopes never let a body rest.
                    if (n.y > 0.5f) grounded = true;
                }
            }
        }
        if (grounded) w *= 1.0f / (1.0f + kContactSpinDamping * dt);
    }

    const Vec3 position = t.Position() + moved;
    t.SetPosition(position);
    for (int k = begin; k < end; ++k) {
        Proxy& p = proxyAt(k);
        // The solid shapes were already shifted in the sub-steps, but only if there were
        // candidates.
        if (p.trigger) p.shape.Translate(moved);
        p.bounds = p.shape.Bounds();
    }
    rb.m_velocity = v;
    rb.m_angularVelocity = w;

    if (position.y < m_fallLimit) {
        rb.m_sleep = SleepState::OutOfWorld;
        rb.m_velocity = {};
        rb.m_angularVelocity = {};
        // Inactive proxies are left out of this step's trigger search, so contacts the body still
        // had end with an exit.
        for (int k = begin; k < end; ++k) proxyAt(k).active = false;
        return;
    }
    // Contact has already removed the speed gravity added, so a body lying still reads near zero
    // here. At dt 0.02 it sleeps after about 25 such steps in a row; one faster or airborne step
    // restarts the count.
    if (grounded && v.Length() < kRestSpeed && w.Length() < kRestSpin) {
        rb.m_restTime += dt;
        if (rb.m_restTime >= kTimeToSleep) rb.PutToSleep();
    } else {
        rb.m_restTime = 0;
    }
}

}  // namespace apogee
