#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace apogee {
namespace {

constexpr int kMaxSubSteps = 128;
constexpr float kRestSpeed = 0.05f;      // units per second
constexpr float kRestSpin = 5.0f;        // degrees per second
constexpr float kTimeToSleep = 0.5f;     // seconds at rest before a body sleeps
constexpr float kSupportMargin = 0.01f;  // how far below a sleeping body its support may be
constexpr float kContactSpinDamping = 10.0f;

template <class C>
bool ContactLess(const C& x, const C& y) {
    return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
}

Collider* LiveCollider(ObjectId id) {
    Collider* c = static_cast<Collider*>(Object::Lookup(id));
    return c && c->InWorld() ? c : nullptr;
}

bool SamePose(Vec3 a, Vec3 b) { return (a - b).SqrLength() <= 1e-10f; }
bool SamePose(Quat a, Quat b) { return std::fabs(Dot(a, b)) >= 1.0f - 1e-7f; }

}  // namespace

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
    if (c.m_worldIndex >= 0) return;
    c.m_worldIndex = static_cast<int>(m_colliders.size());
    m_colliders.push_back(&c);
    m_orderDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
    const int index = c.m_worldIndex;
    if (index < 0) return;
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
    m_bodyStart.assign(bodies + 1, 0);
    m_staticSolids.clear();
    int grouped = 0;
    for (size_t i = 0; i < n; ++i) {
        Proxy& p = m_proxies[i];
        Collider* c = m_colliders[i];
        p.collider = c;
        p.body = -1;
        p.active = !c->IsDestroyed();
        if (!p.active) continue;
        const Rigidbody* body = c->AttachedRigidbody();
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
            m_staticSolids.push_back(static_cast<int>(i));
        }
    }
    // Group the proxies by body: counts, running totals, then fill each range from its end.
    for (size_t b = 1; b < bodies; ++b) m_bodyStart[b] += m_bodyStart[b - 1];
    m_bodyStart[bodies] = grouped;
    m_bodyProxies.resize(static_cast<size_t>(grouped));
    for (size_t i = 0; i < n; ++i) {
        const Proxy& p = m_proxies[i];
        if (p.active && p.body >= 0)
            m_bodyProxies[static_cast<size_t>(--m_bodyStart[static_cast<size_t>(p.body)])] = static_cast<int>(i);
    }
}

void PhysicsWorld::MoveBodies(float dt) {
    for (size_t b = 0; b < m_bodies.size(); ++b) MoveBody(static_cast<int>(b), dt);
}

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
    if (rb.IsDestroyed() || rb.m_kinematic) {
        rb.m_pendingAcceleration = {};
        rb.m_pendingSpinRate = {};
        return;
    }
    if (rb.m_sleep != SleepState::Awake && !CheckWake(rb, bodyIndex)) return;

    Transform& t = rb.transform();
    Vec3 v = rb.m_velocity + (rb.m_pendingAcceleration + (rb.m_useGravity ? m_gravity : Vec3{})) * dt;
    Vec3 w = rb.m_angularVelocity + rb.m_pendingSpinRate * dt;
    rb.m_pendingAcceleration = {};
    rb.m_pendingSpinRate = {};
    v *= 1.0f / (1.0f + rb.m_drag * dt);
    w *= 1.0f / (1.0f + rb.m_angularDrag * dt);

    const int begin = m_bodyStart[static_cast<size_t>(bodyIndex)];
    const int end = m_bodyStart[static_cast<size_t>(bodyIndex) + 1];
    auto proxyAt = [&](int k) -> Proxy& {
        return m_proxies[static_cast<size_t>(m_bodyProxies[static_cast<size_t>(k)])];
    };

    // Turn first, about the object's origin; the colliders follow through the transforms.
    const float spin = w.Length();
    if (spin > 1e-4f) {
        t.SetRotation(Quat::AngleAxis(spin * dt, w / spin) * t.Rotation());
        for (int k = begin; k < end; ++k) {
            Proxy& p = proxyAt(k);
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
        auto shiftSolids = [&](Vec3 d) {
            for (int k = begin; k < end; ++k)
                if (Proxy& p = proxyAt(k); !p.trigger) p.shape.Translate(d);
            moved += d;
        };
        for (int s = 0; s < steps; ++s) {
            shiftSolids(v * h);
            for (int k = begin; k < end; ++k) {
                const Proxy& p = proxyAt(k);
                if (p.trigger) continue;
                for (int c : m_candidates) {
                    Vec3 n;
                    float depth;
                    if (!Penetration(p.shape, m_proxies[static_cast<size_t>(c)].shape, n, depth)) continue;
                    if (depth > 0) shiftSolids(n * depth);
                    const float vn = Dot(v, n);
                    if (vn < 0) {
                        // Stop the approach (or bounce), and slide with Coulomb friction.
                        const Vec3 tangent = v - n * vn;
                        const float slide = tangent.Length();
                        const float drop = m_friction * -vn;
                        const Vec3 kept = slide > drop ? tangent * ((slide - drop) / slide) : Vec3{};
                        v = kept - n * (vn * m_bounce);
                    }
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
        if (p.trigger) p.shape.Translate(moved);
        p.bounds = p.shape.Bounds();
    }
    rb.m_velocity = v;
    rb.m_angularVelocity = w;

    if (position.y < m_fallLimit) {
        rb.m_sleep = SleepState::OutOfWorld;
        rb.m_velocity = {};
        rb.m_angularVelocity = {};
        for (int k = begin; k < end; ++k) proxyAt(k).active = false;
        return;
    }
    if (grounded && v.Length() < kRestSpeed && w.Length() < kRestSpin) {
        rb.m_restTime += dt;
        if (rb.m_restTime >= kTimeToSleep) rb.PutToSleep();
    } else {
        rb.m_restTime = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Trigger contacts

void PhysicsWorld::FindTriggerPairs() {
    const size_t n = m_proxies.size();
    m_found.clear();

    ChooseSweepAxis();

    const int axis = m_axis;
    m_keys.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Proxy& p = m_proxies[i];
        m_keys[i] = p.active ? p.bounds.min[axis] : std::numeric_limits<float>::max();
    }
    auto key = [&](int i) { return m_keys[static_cast<size_t>(i)]; };
    if (m_orderDirty || m_order.size() != n) {
        m_order.resize(n);
        std::iota(m_order.begin(), m_order.end(), 0);
        std::sort(m_order.begin(), m_order.end(), [&](int x, int y) { return key(x) < key(y); });
        m_orderDirty = false;
    } else {
        // Bodies move a little per step, so the order is nearly right: insertion sort is linear.
        for (size_t i = 1; i < n; ++i) {
            const int item = m_order[i];
            const float k = key(item);
            size_t j = i;
            while (j > 0 && key(m_order[j - 1]) > k) {
                m_order[j] = m_order[j - 1];
                --j;
            }
            m_order[j] = item;
        }
    }

    m_activeStatic.clear();
    m_activeDynamic.clear();
    auto prune = [&](std::vector<int>& list, float from) {
        std::erase_if(list, [&](int j) { return m_proxies[static_cast<size_t>(j)].bounds.max[axis] < from; });
    };
    for (int i : m_order) {
        const Proxy& p = m_proxies[static_cast<size_t>(i)];
        if (!p.active) break;  // inactive proxies sort last
        const float from = p.bounds.min[axis];
        prune(m_activeStatic, from);
        prune(m_activeDynamic, from);
        for (int j : m_activeDynamic) TestPair(i, j);
        if (p.body >= 0) {
            for (int j : m_activeStatic) TestPair(i, j);
            m_activeDynamic.push_back(i);
        } else {
            m_activeStatic.push_back(i);
        }
    }
}

void PhysicsWorld::ChooseSweepAxis() {
    // Sweep along the axis over which the proxies spread widest; switch only on a clear gain.
    // The spread is the range of the middle 80% of the centres, so a few strays (debris far
    // off the course) cannot flip the axis, which would re-sort everything and crowd the
    // sweep's active lists. Checked when the list changes and every few steps, as the bulk
    // of a scene moves slowly.
    if (!m_orderDirty && ++m_stepsSinceAxisCheck < kAxisCheckInterval) return;
    m_stepsSinceAxisCheck = 0;
    float spread[3] = {0, 0, 0};
    for (int a = 0; a < 3; ++a) {
        m_spreadScratch.clear();
        for (const Proxy& p : m_proxies)
            if (p.active) m_spreadScratch.push_back((p.bounds.min[a] + p.bounds.max[a]) * 0.5f);
        if (m_spreadScratch.empty()) return;
        const size_t last = m_spreadScratch.size() - 1;
        const auto low = m_spreadScratch.begin() + static_cast<std::ptrdiff_t>(last / 10);
        const auto high = m_spreadScratch.begin() + static_cast<std::ptrdiff_t>(last - last / 10);
        std::nth_element(m_spreadScratch.begin(), low, m_spreadScratch.end());
        std::nth_element(low, high, m_spreadScratch.end());
        spread[a] = *high - *low;
    }
    int widest = 0;
    for (int a = 1; a < 3; ++a)
        if (spread[a] > spread[widest]) widest = a;
    if (spread[widest] > 1.5f * spread[m_axis]) {
        m_axis = widest;
        m_orderDirty = true;
    }
}

void PhysicsWorld::TestPair(int i, int j) {
    const Proxy& p = m_proxies[static_cast<size_t>(i)];
    const Proxy& q = m_proxies[static_cast<size_t>(j)];
    if (!p.trigger && !q.trigger) return;
    if (p.body >= 0 && p.body == q.body) return;
    if (!p.bounds.Overlaps(q.bounds) || !Overlap(p.shape, q.shape)) return;
    auto receiver = [&](const Proxy& x) {
        return x.body >= 0 ? m_bodies[static_cast<size_t>(x.body)]->gameObject().Id() : x.collider->gameObject().Id();
    };
    const uint64_t sp = p.collider->Serial(), sq = q.collider->Serial();
    Contact c{std::min(sp, sq), std::max(sp, sq), p.collider->Id(), q.collider->Id(), receiver(p), receiver(q)};
    const bool swapSides = (q.body >= 0 && p.body < 0) || ((q.body >= 0) == (p.body >= 0) && sq < sp);
    if (swapSides) {
        std::swap(c.a, c.b);
        std::swap(c.receiverA, c.receiverB);
    }
    m_found.push_back(c);
}

void PhysicsWorld::DiffContacts() {
    std::sort(m_found.begin(), m_found.end(), ContactLess<Contact>);
    m_merged.clear();
    m_reports.clear();
    size_t enters = 0;
    size_t i = 0, j = 0;
    // First pass: exits (old pairs not found again) and the merged list.
    while (i < m_contacts.size() || j < m_found.size()) {
        const bool takeOld = j == m_found.size() || (i < m_contacts.size() && ContactLess(m_contacts[i], m_found[j]));
        const bool takeNew = i == m_contacts.size() || (j < m_found.size() && ContactLess(m_found[j], m_contacts[i]));
        if (takeOld) {
            const Contact& gone = m_contacts[i++];
            if (LiveCollider(gone.a) && LiveCollider(gone.b)) m_reports.push_back({false, gone});
        } else if (takeNew) {
            m_merged.push_back(m_found[j++]);
            ++enters;
        } else {
            m_merged.push_back(m_contacts[i++]);  // still overlapping: keep its receivers
            ++j;
        }
    }
    // Second pass: enters, after every exit.
    if (enters > 0) {
        i = 0;
        for (const Contact& c : m_merged) {
            while (i < m_contacts.size() && ContactLess(m_contacts[i], c)) ++i;
            const bool known = i < m_contacts.size() && !ContactLess(c, m_contacts[i]);
            if (!known) m_reports.push_back({true, c});
        }
    }
    m_contacts.swap(m_merged);
}

void PhysicsWorld::Dispatch() {
    m_dispatching = true;
    // Handlers may disable or destroy colliders, add components or start tweens; every call
    // re-checks that both colliders are still there.
    for (size_t i = 0; i < m_reports.size(); ++i) {
        const Report report = m_reports[i];
        Notify(report, true);
        Notify(report, false);
    }
    m_dispatching = false;
}

void PhysicsWorld::Notify(const Report& report, bool sideA) {
    const ObjectId self = sideA ? report.contact.a : report.contact.b;
    const ObjectId other = sideA ? report.contact.b : report.contact.a;
    GameObject* receiver =
        static_cast<GameObject*>(Object::Lookup(sideA ? report.contact.receiverA : report.contact.receiverB));
    if (!receiver) return;
    const size_t count = receiver->Components().size();
    for (size_t k = 0; k < count && k < receiver->Components().size(); ++k) {
        Collider* otherCollider = LiveCollider(other);
        if (!otherCollider || !LiveCollider(self)) return;
        Component* c = receiver->Components()[k].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (report.enter)
            c->OnTriggerEnter(*otherCollider);
        else
            c->OnTriggerExit(*otherCollider);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out) const {
    out.clear();
    const WorldShape probe = WorldShape::Sphere(center, radius);
    const Aabb probeBounds = probe.Bounds();
    for (Collider* c : m_colliders) {
        if (c->IsDestroyed() || !MaskContains(layerMask, c->Layer())) continue;
        const WorldShape shape = c->WorldShapeNow();
        if (shape.Bounds().Overlaps(probeBounds) && Overlap(shape, probe)) out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](const Collider* x, const Collider* y) { return x->Serial() < y->Serial(); });
    return static_cast<int>(out.size());
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask) const {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, layerMask, out);
    return out;
}

}  // namespace apogee
