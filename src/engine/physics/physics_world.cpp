// PhysicsWorld: registration, the fixed step (its proxies gathered, then bodies moved and trigger
// contacts found: physics_world_bodies.cpp, physics_world_triggers.cpp) and the overlap queries.
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace apogee {

PhysicsWorld::PhysicsWorld(Engine& engine) : m_engine(engine) {
    m_colliders.reserve(256);
    m_bodies.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // The engine frees its objects before its modules; anything still listed is let go.
    for (Collider* c : m_colliders) c->m_worldIndex = -1;
    for (Rigidbody* b : m_bodies) b->m_worldIndex = -1;
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Add(Collider& c) {
    // m_worldIndex is both the position in m_colliders and the sign of membership, with -1 meaning
    // not listed. A repeated Add therefore does nothing.
    if (c.m_worldIndex >= 0) return;
    c.m_worldIndex = static_cast<int>(m_colliders.size());
    m_colliders.push_back(&c);
    m_orderDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
    const int index = c.m_worldIndex;
    if (index < 0) return;
    // Fills the gap with the last entry instead of shifting the rest: removing B from [A, B, C, D]
    // leaves [A, D, C]. If c is itself the last entry, it is first given its own index again, so
    // the reset to -1 has to come after that.
    Collider* last = m_colliders.back();
    m_colliders[static_cast<size_t>(index)] = last;
    last->m_worldIndex = index;
    m_colliders.pop_back();
    c.m_worldIndex = -1;
    m_orderDirty = true;
    // Its contacts end here, silently; a later step cannot report an exit for them.
    const ObjectId id = c.Id();
    std::erase_if(m_contacts, [id](const Contact& k) { return k.a == id || k.b == id; });
}

void PhysicsWorld::Add(Rigidbody& b) {
    if (b.m_worldIndex >= 0) return;
    b.m_worldIndex = static_cast<int>(m_bodies.size());
    m_bodies.push_back(&b);
}

void PhysicsWorld::Remove(Rigidbody& b) {
    const int index = b.m_worldIndex;
    if (index < 0) return;
    // The moved body gets a new index, so body numbers that GatherProxies stored in the proxies
    // hold only while no body is removed.
    Rigidbody* last = m_bodies.back();
    m_bodies[static_cast<size_t>(index)] = last;
    last->m_worldIndex = index;
    m_bodies.pop_back();
    b.m_worldIndex = -1;
}

int PhysicsWorld::AwakeBodyCount() const {
    int n = 0;
    for (const Rigidbody* b : m_bodies)
        if (!b->IsDestroyed() && !b->IsKinematic() && !b->IsSleeping()) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::FixedStep(Engine& engine) { Step(engine.time().FixedDeltaTime()); }

void PhysicsWorld::Step(float dt) {
    if (m_dispatching) return;  // a contact handler cannot nest a step
    // Comes first because it rebuilds the proxies and their grouping by body from the current
    // lists and transforms, replacing those of the previous step.
    GatherProxies();
    MoveBodies(dt);
    FindTriggerPairs();
    DiffContacts();
    Dispatch();
}

void PhysicsWorld::GatherProxies() {
    const size_t n = m_colliders.size();
    const size_t bodies = m_bodies.size();
    m_proxies.resize(n);
    // One entry more than there are bodies, so that body b's proxies end up in m_bodyProxies from
    // m_bodyStart[b] up to, but not including, m_bodyStart[b + 1].
    m_bodyStart.assign(bodies + 1, 0);
    m_staticSolids.clear();
    int grouped = 0;
    for (size_t i = 0; i < n; ++i) {
        Proxy& p = m_proxies[i];
        Collider* c = m_colliders[i];
        p.collider = c;
        p.body = -1;
        p.active = !c->IsDestroyed();
        // resize keeps old elements, so a proxy skipped here may still hold the trigger, shape and
        // bounds of an earlier step. Check active before reading them.
        if (!p.active) continue;
        const Rigidbody* body = c->AttachedRigidbody();
        // Colliders of such a body are switched off altogether. Left active with body -1 they
        // would count as static.
        if (body && body->m_sleep == SleepState::OutOfWorld) {
            p.active = false;
            continue;
        }
        p.body = body ? body->m_worldIndex : -1;
        p.trigger = c->IsTrigger();
        p.shape = c->WorldShapeNow();
        p.bounds = p.shape.Bounds();
        if (p.body >= 0) {
            ++m_bodyStart[static_cast<size_t>(p.body)];
            ++grouped;
        } else if (!p.trigger) {
            // Only solid colliders without a body are listed; static triggers keep their proxy but
            // are left out.
            m_staticSolids.push_back(static_cast<int>(i));
        }
    }
    // Group the proxies by body: counts, running totals, then fill each range from its end.
    for (size_t b = 1; b < bodies; ++b) m_bodyStart[b] += m_bodyStart[b - 1];
    // Counts of 2, 0 and 1 for three bodies become running totals 2, 2, 3, and this closes the
    // last range with 3.
    m_bodyStart[bodies] = grouped;
    m_bodyProxies.resize(static_cast<size_t>(grouped));
    // Each placement first lowers its body's total, so the totals finish as range starts: 2, 2, 3
    // become 0, 2, 2, followed by the closing 3. Body 1 then has the empty range from 2 to 2.
    // Within a range the proxies lie in descending index order.
    for (size_t i = 0; i < n; ++i) {
        const Proxy& p = m_proxies[i];
        if (p.active && p.body >= 0)
            m_bodyProxies[static_cast<size_t>(--m_bodyStart[static_cast<size_t>(p.body)])] = static_cast<int>(i);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out) const {
    // Earlier contents of out are dropped, so a caller can pass the same vector again and reuse
    // its storage.
    out.clear();
    const WorldShape probe = WorldShape::Sphere(center, radius);
    const Aabb probeBounds = probe.Bounds();
    for (Collider* c : m_colliders) {
        if (c->IsDestroyed() || !MaskContains(layerMask, c->Layer())) continue;
        // Computed from the transforms as they are now, not taken from the step's proxies, so
        // moves made since the last step count.
        const WorldShape shape = c->WorldShapeNow();
        // The cheap bounds test runs first, and the exact shape test only for colliders that pass
        // it. Triggers are reported as well as solids.
        if (shape.Bounds().Overlaps(probeBounds) && Overlap(shape, probe)) out.push_back(c);
    }
    // Removal moves entries around in m_colliders, so its order depends on past removals. Sorting
    // by serial returns results in creation order.
    std::sort(out.begin(), out.end(), [](const Collider* x, const Collider* y) { return x->Serial() < y->Serial(); });
    return static_cast<int>(out.size());
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask) const {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, layerMask, out);
    return out;
}

}  // namespace apogee
