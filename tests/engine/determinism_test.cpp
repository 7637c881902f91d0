#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// FNV-1a over the exact bits of every position and rotation.
struct Hasher {
    uint64_t value = 1469598103934665603ull;
    void Add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            value ^= (bits >> (8 * i)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
    void Add(Vec3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(Quat q) {
        Add(q.x);
        Add(q.y);
        Add(q.z);
        Add(q.w);
    }
};

// A small level's worth of motion: debris falling onto the ground and blown apart, a tween, a
// shake and the shared random source, stepped at uneven frame times.
uint64_t RunScene() {
    test::Harness h;
    Random::Global().InitState(7);
    h->Module<TweenManager>().SetSeed(11);
    GameObject& ground = h.Create("Ground");
    ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
    ground.transform().SetPosition({0, -0.5f, 0});
    std::vector<Transform*> moving;
    for (int i = 0; i < 12; ++i) {
        GameObject& part = h.Create("Part");
        part.transform().SetPosition(
            {Random::Global().Range(-3.0f, 3.0f), 2.0f + i, Random::Global().Range(-3.0f, 3.0f)});
        if (i % 2)
            part.AddComponent<SphereCollider>();
        else
            part.AddComponent<BoxCollider>();
        part.AddComponent<Rigidbody>().SetMass(1.0f + 0.1f * i);
        moving.push_back(&part.transform());
    }
    GameObject& mover = h.Create("Mover");
    Tweens::Move(mover.transform(), {5, 1, 2}, 0.7f);
    GameObject& shaker = h.Create("Shaker");
    Tweens::ShakePosition(shaker.transform(), 1.0f, 0.5f, 12, 90, true);
    moving.push_back(&mover.transform());
    moving.push_back(&shaker.transform());
    const float steps[] = {1 / 60.0f, 1 / 30.0f, 1 / 144.0f, 0.05f};
    for (int f = 0; f < 240; ++f) {
        if (f == 120)
            for (Transform* t : moving)
                if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>())
                    body->AddExplosionForce(300, {0, 0, 0}, 8);
        h.StepWith(steps[f % 4]);
    }
    Hasher hash;
    for (Transform* t : moving) {
        hash.Add(t->Position());
        hash.Add(t->Rotation());
    }
    return hash.value;
}

TEST(Determinism, TheSameRunGivesTheSameBitsEveryTime) {
    const uint64_t first = RunScene();
    EXPECT_EQ(RunScene(), first);
    // Pinned: a change here means the simulation's results changed. When that is on purpose
    // (a new integrator, a new shake), update the value and say so in the commit.
    EXPECT_EQ(first, 3987433704181083002u) << "hash " << first;
}

}  // namespace
}  // namespace apogee
