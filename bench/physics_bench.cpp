// Physics and tween costs for a level-sized scene: 300 colliders (mostly static pick-up
// triggers along a course, some solid course pieces) and 40 bodies (movers crossing the
// triggers, kinematic runners moved by game code, debris that is blown up and falls back).
// Heap allocations are counted by the executable's one operator new hook (alloc_counter.h);
// steady state should show none.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"

namespace apogee {
namespace {

constexpr float kStep = 0.02f;
constexpr float kCourse = 300;

EngineDef QuietEngine() {
    EngineDef def;
    def.consoleLog = false;
    return def;
}

struct Level {
    Engine engine{QuietEngine()};
    PhysicsWorld& world = engine.Module<PhysicsWorld>();
    std::vector<Transform*> movers;   // floating bodies crossing the course
    std::vector<Transform*> runners;  // kinematic, moved by "game code"
    std::vector<Rigidbody*> debris;   // dynamic, with gravity
    int steps = 0;

    Level() {
        GameObject& ground = engine.CreateGameObject("ground");
        ground.transform().SetPosition({0, -0.5f, kCourse * 0.5f});
        ground.AddComponent<BoxCollider>().SetSize({12, 1, kCourse + 20});
        for (int i = 0; i < 19; ++i) {  // solid course pieces
            GameObject& piece = engine.CreateGameObject("piece" + std::to_string(i));
            piece.transform().SetPosition({i % 2 ? 5.5f : -5.5f, 0.5f, 8.0f + 15.0f * static_cast<float>(i)});
            piece.AddComponent<BoxCollider>().SetSize({1, 1, 4});
        }
        for (int i = 0; i < 240; ++i) {  // pick-ups, walls, markers: static triggers
            GameObject& item = engine.CreateGameObject("item" + std::to_string(i));
            item.transform().SetPosition(
                {static_cast<float>(i % 5) * 2.0f - 4.0f, 0.5f, 1.25f * static_cast<float>(i)});
            if (i % 4 == 0)
                item.AddComponent<BoxCollider>().SetSize({1, 1, 1.1f});
            else
                item.AddComponent<SphereCollider>().SetRadius(0.5f);
            item.GetComponent<Collider>()->SetTrigger(true);
        }
        for (int i = 0; i < 40; ++i) {
            GameObject& body = engine.CreateGameObject("body" + std::to_string(i));
            const float lane = static_cast<float>(i % 5) * 2.0f - 4.0f;
            body.transform().SetPosition({lane, 0.5f, static_cast<float>(i) * 7.0f});
            body.AddComponent<BoxCollider>().SetSize({0.6f, 0.6f, 0.6f});
            Rigidbody& rb = body.AddComponent<Rigidbody>();
            if (i < 20) {
                rb.SetUseGravity(false);
                rb.SetVelocity({0, 0, 8});
                movers.push_back(&body.transform());
            } else if (i < 30) {
                rb.SetKinematic(true);
                runners.push_back(&body.transform());
            } else {
                body.transform().SetPosition({lane, 3, static_cast<float>(i) * 7.0f});
                debris.push_back(&rb);
            }
        }
    }

    void Step() {
        for (Transform* t : movers)
            if (t->Position().z > kCourse) t->SetPosition({t->Position().x, 0.5f, 0});
        for (Transform* t : runners) {
            Vec3 p = t->Position();
            p.z = p.z > kCourse ? 0 : p.z + 0.16f;
            t->SetPosition(p);
        }
        // Every two seconds the debris is blown up again, so it keeps falling and landing.
        if (++steps % 100 == 0)
            for (Rigidbody* rb : debris) rb->AddExplosionForce(300, rb->transform().Position() + Vec3{0.3f, -1, 0}, 4);
        world.Step(kStep);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Level level;
    // Warm up: two laps of the movers with every list at its peak, or a long session in which
    // debris has been blown off the course many times; both must cost the same per step.
    for (int64_t i = 0; i < state.range(0); ++i) level.Step();
    const uint64_t before = bench::AllocCount();
    for (auto _ : state) level.Step();
    const uint64_t allocations = bench::AllocCount() - before;
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["colliders"] = level.world.ColliderCount();
    state.counters["bodies"] = level.world.BodyCount();
    state.counters["contacts"] = level.world.ContactCount();
}
BENCHMARK(BM_PhysicsStep)->Arg(4000)->Arg(50000);

void BM_OverlapSphere(benchmark::State& state) {
    Level level;
    for (int i = 0; i < 10; ++i) level.Step();
    std::vector<Collider*> found;
    found.reserve(64);
    float z = 0;
    const uint64_t before = bench::AllocCount();
    for (auto _ : state) {
        z = z > kCourse ? 0 : z + 0.13f;
        benchmark::DoNotOptimize(level.world.OverlapSphere({0, 0.5f, z}, 1.0f, kAllLayers, found));
    }
    state.counters["allocs_per_query"] =
        benchmark::Counter(static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_OverlapSphere);

void BM_TweenFrame(benchmark::State& state) {
    Engine engine{QuietEngine()};
    TweenManager& tweens = engine.Module<TweenManager>();
    std::vector<Transform*> nodes;
    for (int i = 0; i < 40; ++i) nodes.push_back(&engine.CreateGameObject("node" + std::to_string(i)).transform());
    auto keepBusy = [&] {
        for (size_t i = 0; i < nodes.size(); ++i) {
            tweens.Kill(*nodes[i]);
            if (i % 4 == 0)
                Tweens::ShakePosition(*nodes[i], 1.0f, 0.05f, 20);
            else
                Tweens::Move(*nodes[i], {static_cast<float>(i), 1, 2}, 1.0f);
        }
    };
    keepBusy();
    int frame = 0;
    for (int i = 0; i < 120; ++i) {
        if (++frame % 30 == 0) keepBusy();
        tweens.Update(1 / 60.0f);
    }
    const uint64_t before = bench::AllocCount();
    for (auto _ : state) {
        if (++frame % 30 == 0) keepBusy();  // a fresh set of tweens twice a second
        tweens.Update(1 / 60.0f);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TweenFrame);

}  // namespace
}  // namespace apogee
