// Bodies that fell out of the world: kicks leave them asleep where they are, and only game
// code bringing their object back above the fall limit lets them move again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// Drops a small box past the fall limit until the world puts it to sleep, then gives it one kick
// from a table of forces, velocities and mode switches. The body has to stay asleep with its pose
// unchanged and its velocity zero, a second of stepping later as well. Moving its object back to
// the origin then has to wake it. Each case gets a new harness, so one kick cannot affect the
// next.
TEST(OutOfWorldBody, StaysAsleepWhenKicked) {
    struct Case {
        const char* kick;
        std::function<void(Rigidbody&)> apply;
    };
    const Case cases[] = {
        {"force",
         [](Rigidbody& rb) {
             rb.AddForce({0, 5000, 0});
         }},
        {"acceleration",
         [](Rigidbody& rb) {
             rb.AddForce({300, 0, 0}, ForceMode::Acceleration);
         }},
        {"impulse",
         [](Rigidbody& rb) {
             rb.AddForce({0, 50, 50}, ForceMode::Impulse);
         }},
        {"velocity change",
         [](Rigidbody& rb) {
             rb.AddForce({0, 0, -40}, ForceMode::VelocityChange);
         }},
        {"explosion",
         [](Rigidbody& rb) {
             // The centre is taken from the body's position when the kick runs, so the blast goes
             // off beside the sleeping body and not up where its fall began.
             rb.AddExplosionForce(3000, rb.transform().Position() + Vec3{0.3f, -1, 0}, 4);
         }},
        {"explosion impulse",
         [](Rigidbody& rb) {
             rb.AddExplosionForce(300, rb.transform().Position() + Vec3{0, -1, 0}, 0, 1, ForceMode::Impulse);
         }},
        {"new velocity",
         [](Rigidbody& rb) {
             rb.SetVelocity({0, 30, 0});
         }},
        {"new spin",
         [](Rigidbody& rb) {
             rb.SetAngularVelocity({0, 720, 0});
         }},
        {"gravity off", [](Rigidbody& rb) { rb.SetUseGravity(false); }},
        {"kinematic and back",
         [](Rigidbody& rb) {
             rb.SetKinematic(true);
             rb.SetKinematic(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kick);
        test::Harness h;
        PhysicsWorld& world = h->Module<PhysicsWorld>();
        world.SetFallLimit(-20);
        GameObject& go = h.Create("debris");
        go.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        Rigidbody& rb = go.AddComponent<Rigidbody>();
        h.StepSeconds(3.0f);
        // Fatal on purpose: the pose saved below means nothing unless the body is already asleep.
        ASSERT_EQ(rb.GetSleepState(), SleepState::OutOfWorld);
        const Vec3 restingAt = go.transform().Position();
        const Quat restingTurn = go.transform().Rotation();

        c.apply(rb);
        EXPECT_EQ(rb.GetSleepState(), SleepState::OutOfWorld);
        h.StepSeconds(1.0f);
        EXPECT_EQ(rb.GetSleepState(), SleepState::OutOfWorld);
        EXPECT_EQ(go.transform().Position(), restingAt);
        EXPECT_EQ(go.transform().Rotation(), restingTurn);
        EXPECT_EQ(rb.Velocity(), Vec3{});
        EXPECT_EQ(world.AwakeBodyCount(), 0);

        // The "gravity off" case left gravity disabled, and without this its body would not fall
        // below.
        rb.SetUseGravity(true);
        go.transform().SetPosition({0, 0, 0});  // a pooled part reused: it falls again
        h.StepSeconds(0.2f);
        EXPECT_FALSE(rb.IsSleeping());
        // Being below zero also shows that no kick was stored up: a kept upward velocity of 30
        // would have lifted the body about 6 units in 0.2 s.
        EXPECT_LT(go.transform().Position().y, 0.0f);
    }
}

}  // namespace
}  // namespace apogee
