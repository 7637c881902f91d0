#pragma once
// PhysicsWorld: the engine module that owns the live colliders and rigid bodies. Each fixed
// step (after the components' fixed hooks) it moves the dynamic bodies, resolves their resting
// contacts with solid static colliders, then finds trigger contacts and reports them:
//
//   - a pair counts when the shapes overlap (touching included), at least one of the two is a
//     trigger and at least one belongs to a rigid body (kinematic and sleeping bodies count);
//     two colliders of the same body never pair;
//   - OnTriggerEnter(other) on the first step of the overlap and OnTriggerExit(other) on the
//     first step without it, each once, on the active and enabled components of each side's
//     receiver: the side's rigid body's object, or for a static collider its own object;
//   - exits of a step are reported before its enters, each in the creation order of the
//     colliders; within a contact the side with a rigid body is told first;
//   - a collider that goes away (disabled, deactivated, destroyed) drops its contacts without
//     an exit, and nothing is reported about it after that, even later in the same step.
//
// Solid contacts are between a dynamic body's non-trigger colliders and non-trigger colliders
// without a body (ground, course). Bodies do not push each other; there are no joints or piles.
// Fast bodies are moved in sub-steps short enough that they cannot pass through a surface.
//
// Steady state allocates nothing: every per-step list is kept and reused.

#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/shapes.h"

namespace apogee {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    void FixedStep(Engine& engine) override;
    // One physics step of `dt` seconds (the fixed step calls it with the fixed delta time).
    void Step(float dt);

    Vec3 Gravity() const { return m_gravity; }
    void SetGravity(Vec3 gravity) { m_gravity = gravity; }
    // Bodies whose object falls below this world height are put to sleep for good.
    float FallLimit() const { return m_fallLimit; }
    void SetFallLimit(float y) { m_fallLimit = y; }
    // Sliding friction and bounce of solid contacts.
    float Friction() const { return m_friction; }
    void SetFriction(float friction) { m_friction = friction > 0 ? friction : 0; }
    float Bounce() const { return m_bounce; }
    void SetBounce(float bounce) { m_bounce = Clamp01(bounce); }

    // Colliders (triggers included) on the layers of `layerMask` whose shapes overlap or touch
    // the sphere, from the transforms as they are now, in creation order. Replaces `out`'s
    // contents and returns their count.
    int OverlapSphere(Vec3 center, float radius, uint32_t layerMask, std::vector<Collider*>& out) const;
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers) const;

    int ColliderCount() const { return static_cast<int>(m_colliders.size()); }
    int BodyCount() const { return static_cast<int>(m_bodies.size()); }
    int AwakeBodyCount() const;
    // Trigger pairs overlapping after the last step.
    int ContactCount() const { return static_cast<int>(m_contacts.size()); }

private:
    friend class Collider;
    friend class Rigidbody;

    struct Proxy {
        Collider* collider = nullptr;
        int body = -1;  // index into m_bodies, -1 for a static collider
        bool active = false;
        bool trigger = false;
        WorldShape shape;
        Aabb bounds;
    };
    struct Contact {
        uint64_t lo = 0, hi = 0;        // serials of the two colliders: the pair's identity and order
        ObjectId a, b;                  // the colliders; a's side is told first (the body's side)
        ObjectId receiverA, receiverB;  // objects told about it, fixed when it began
    };
    struct Report {
        bool enter;
        Contact contact;
    };

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    void GatherProxies();
    void MoveBodies(float dt);
    void MoveBody(int bodyIndex, float dt);
    bool CheckWake(Rigidbody& body, int bodyIndex);
    bool HasSupport(int bodyIndex);
    void FindTriggerPairs();
    void ChooseSweepAxis();
    void TestPair(int i, int j);
    void DiffContacts();
    void Dispatch();
    void Notify(const Report& report, bool sideA);

    Engine& m_engine;
    Vec3 m_gravity{0, -9.81f, 0};
    float m_fallLimit = -100;
    float m_friction = 0.6f;
    float m_bounce = 0;

    std::vector<Collider*> m_colliders;
    std::vector<Rigidbody*> m_bodies;

    // Per-step working lists, reused from step to step.
    std::vector<Proxy> m_proxies;  // parallel to m_colliders
    std::vector<int> m_bodyStart;  // m_bodyProxies[m_bodyStart[b] .. m_bodyStart[b+1]) are body b's
    std::vector<int> m_bodyProxies;
    std::vector<int> m_staticSolids;
    std::vector<int> m_candidates;
    std::vector<int> m_order;   // sweep order of proxies along m_axis, kept nearly sorted
    std::vector<float> m_keys;  // per proxy: where it starts along m_axis
    bool m_orderDirty = true;
    int m_axis = 0;
    static constexpr int kAxisCheckInterval = 16;  // steps between checks of the sweep axis
    int m_stepsSinceAxisCheck = 0;
    std::vector<float> m_spreadScratch;
    std::vector<int> m_activeStatic;
    std::vector<int> m_activeDynamic;
    std::vector<Contact> m_contacts;  // sorted by (lo, hi)
    std::vector<Contact> m_found;
    std::vector<Contact> m_merged;
    std::vector<Report> m_reports;
    bool m_dispatching = false;
};

}  // namespace apogee
