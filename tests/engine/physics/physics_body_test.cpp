/*
 * Runs rigid bodies through the harness clock and compares where they end up with values worked
 * out by hand, for falling, landing, sliding, explosions, sleeping and waking. The fixture
 * supplies a ground slab, boxes that fall and gravity-free bodies without colliders, so a test can
 * isolate one effect at a time. Results after a single fixed step are held to tight tolerances,
 * while settling is checked after enough simulated seconds for the body to come to rest and fall
 * asleep.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// Stepping one frame of this length runs one fixed step, which the single-step expectations below
// depend on.
constexpr float kFixed = 0.02f;

class BodyTest : public ::testing::Test {
protected:
    // A solid ground slab whose top face is at y = 0.
    BoxCollider& Ground(float thickness = 1.0f, float width = 40.0f) {
        GameObject& go = h.Create("ground");
        // Half the thickness down keeps the top at 0 whatever thickness is asked for: 1 puts the
        // centre at -0.5, 0.05 at -0.025. Without a Rigidbody the slab stays put.
        go.transform().SetPosition({0, -thickness * 0.5f, 0});
        BoxCollider& box = go.AddComponent<BoxCollider>();
        box.SetSize({width, thickness, width});
        return box;
    }
    Rigidbody& Box(Vec3 at, float size = 0.5f, Vec3 euler = {}) {
        GameObject& go = h.Create("box");
        go.transform().SetPosition(at);
        go.transform().SetEulerAngles(euler);
        go.AddComponent<BoxCollider>().SetSize({size, size, size});
        return go.AddComponent<Rigidbody>();
    }
    // No collider is added, so such a body meets nothing unless the test gives it a shape.
    Rigidbody& Floating(Vec3 at, float mass = 1.0f) {
        GameObject& go = h.Create("floating");
        go.transform().SetPosition(at);
        Rigidbody& rb = go.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetMass(mass);
        return rb;
    }
    PhysicsWorld& world() { return h->Module<PhysicsWorld>(); }

    // GoogleTest builds a new fixture for each test, so bodies and time settings do not carry
    // over.
    test::Harness h;
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(BodyTest, DroppedBoxComesToRestOnTheGroundAtAnyFrameRate) {
    struct Case {
        float frameStep;
        float fixedStep;
    };
    // The first row keeps the fixed step while the frames vary: a 1/20 s frame holds 2.5 steps,
    // and at 144 Hz a step comes about every 2.9 frames. In the second row both are equal.
    const Case cases[] = {{1 / 20.0f, kFixed},    {1 / 60.0f, kFixed},    {1 / 144.0f, kFixed},
                          {1 / 20.0f, 1 / 20.0f}, {1 / 60.0f, 1 / 60.0f}, {1 / 144.0f, 1 / 144.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << 1 / c.frameStep << " Hz, fixed " << 1 / c.fixedStep << " Hz");
        // The frame step is a constructor argument, so each case builds its own harness instead of
        // using the fixture's.
        test::Harness local({.frameStep = c.frameStep});
        local->time().SetFixedDeltaTime(c.fixedStep);
        GameObject& ground = local.Create("ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
        GameObject& box = local.Create("box");
        box.transform().SetPosition({0, 5, 0});
        box.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        Rigidbody& rb = box.AddComponent<Rigidbody>();
        // The 4.75 unit fall takes about one second, which leaves three for settling and falling
        // asleep.
        local.StepSeconds(4.0f);
        EXPECT_NEAR(box.transform().Position().y, 0.25f, 0.005f);
        EXPECT_LT(rb.Velocity().Length(), 0.05f);
        EXPECT_TRUE(rb.IsSleeping());
    }
}

TEST_F(BodyTest, TumblingBoxRestsOnTheGroundWithoutSinkingIn) {
    Ground();
    Rigidbody& rb = Box({0, 3, 0}, 0.6f, {30, 20, 10});
    rb.SetAngularVelocity({200, 0, 90});
    h.StepSeconds(5.0f);
    // Taken from the turned shape's bounds, so it holds whichever way the box ends up lying.
    const float lowest = rb.gameObject().GetComponent<Collider>()->WorldShapeNow().Bounds().min.y;
    EXPECT_NEAR(lowest, 0.0f, 0.01f);
    EXPECT_TRUE(rb.IsSleeping());
}

TEST_F(BodyTest, FastSmallSphereDoesNotPassThroughAThinFloor) {
    h->time().SetFixedDeltaTime(1 / 20.0f);  // long steps: about 2.7 units per step at impact
    // Floor and sphere together span 0.25 units, far less than one step's travel, so looking for
    // overlap at step ends alone could miss the floor. The fall takes about 5.5 of the 8 seconds.
    Ground(0.05f);
    GameObject& go = h.Create("bolt");
    go.transform().SetPosition({0, 150, 0});
    go.AddComponent<SphereCollider>().SetRadius(0.1f);
    Rigidbody& rb = go.AddComponent<Rigidbody>();
    h.StepSeconds(8.0f);
    EXPECT_NEAR(go.transform().Position().y, 0.1f, 0.005f);
    EXPECT_TRUE(rb.IsSleeping());
}

TEST_F(BodyTest, TriggersNeverHoldABodyUp) {
    BoxCollider& ground = Ground();
    ground.SetTrigger(true);
    Rigidbody& rb = Box({0, 1, 0});
    h.StepSeconds(1.0f);
    // One second of free fall takes the box from 1 to about -4, well below the slab, whose
    // underside is at -1.
    EXPECT_LT(rb.transform().Position().y, -2.0f);
}

TEST_F(BodyTest, SlidingBoxStopsByFriction) {
    Ground();
    // Starting at its resting height, half of 0.5, the box has no drop to disturb the slide.
    Rigidbody& rb = Box({0, 0.25f, 0});
    rb.SetVelocity({5, 0, 0});
    h.StepSeconds(3.0f);
    // Coulomb friction 0.6: stops after v^2 / (2 * 0.6 * 9.81) = 2.12 units.
    EXPECT_NEAR(rb.transform().Position().x, 2.12f, 0.15f);
    EXPECT_TRUE(rb.IsSleeping());
}

TEST_F(BodyTest, FreeFallFollowsGravityAndDragSlows) {
    Rigidbody& falling = Floating({0, 0, 0});
    falling.SetUseGravity(true);
    Rigidbody& dragged = Floating({5, 0, 0});
    dragged.SetDrag(1.0f);
    dragged.SetVelocity({10, 0, 0});
    h.StepWith(kFixed);
    EXPECT_NEAR(falling.Velocity().y, -9.81f * kFixed, 1e-5f);
    // Drag divides the velocity by 1 + drag * step: 10 / 1.02 is about 9.804.
    EXPECT_NEAR(dragged.Velocity().x, 10.0f / (1.0f + kFixed), 1e-4f);
    // The move uses the velocity after drag, so this step covers 0.02 * 9.804, about 0.196.
    EXPECT_NEAR(dragged.transform().Position().x, 5.0f + kFixed * 10.0f / (1.0f + kFixed), 1e-4f);
    h.StepWith(kFixed, 49);
    EXPECT_NEAR(falling.Velocity().y, -9.81f, 1e-3f);
}

TEST_F(BodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float beforeStep;  // speed gained at once
        float afterStep;   // speed after one fixed step
    };
    // F = 10 on a mass of 2, over a step of 0.02 s.
    const Case cases[] = {{ForceMode::Force, 0, 0.1f},
                          {ForceMode::Acceleration, 0, 0.2f},
                          {ForceMode::Impulse, 5, 5},
                          {ForceMode::VelocityChange, 10, 10}};
    // Force gives 10 / 2 * 0.02 = 0.1, and Acceleration leaves out the mass: 10 * 0.02 = 0.2.
    // Impulse gives 10 / 2 = 5, and VelocityChange takes the 10 as it is.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody& rb = Floating({0, 0, 0}, 2.0f);
        // The first two modes wait for the next step; the last two act inside this call.
        rb.AddForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(rb.Velocity().x, c.beforeStep, 1e-5f);
        h.StepWith(kFixed);
        EXPECT_NEAR(rb.Velocity().x, c.afterStep, 1e-5f);
        h.StepWith(kFixed);
        EXPECT_NEAR(rb.Velocity().x, c.afterStep, 1e-5f);  // a force acts for one step only
        h->Destroy(rb.gameObject());
    }
}

TEST_F(BodyTest, ExplosionForceFallsOffLinearlyOverOneStep) {
    struct Case {
        Vec3 offset;  // of the body from the explosion
        float radius;
        float upwards;
        Vec3 velocity;  // after one step: force * share * dt / mass
    };
    // Force 200 on a mass of 2: a full share gives 200 * 0.02 / 2 = 2 units per second.
    const float r2 = std::sqrt(0.5f);
    // The share is 1 - distance / radius: 1 unit out of 5 leaves 4/5, and 2 * 0.8 gives 1.6. In
    // the last row a distance of 3 leaves 2/5, a speed of 0.8. The direction there is taken from a
    // point 3 lower, so it runs along (3, 3, 0) and puts r2, about 0.707, of the speed on both x
    // and y.
    const Case cases[] = {
        {{0, 0, 0}, 5, 0, {0, 2, 0}},                  // at the centre: straight up
        {{1, 0, 0}, 5, 0, {1.6f, 0, 0}},               // 4/5 of the force
        {{0, 0, -2.5f}, 5, 0, {0, 0, -1}},             // half
        {{0, 4.9f, 0}, 5, 0, {0, 0.04f, 0}},           // nearly nothing at the edge
        {{5.1f, 0, 0}, 5, 0, {0, 0, 0}},               // out of reach
        {{50, 0, 0}, 0, 0, {2, 0, 0}},                 // radius 0: everywhere in full
        {{3, 0, 0}, 5, 3, {0.8f * r2, 0.8f * r2, 0}},  // lifted: direction bends, reach does not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << "," << c.offset.z);
        // Away from the origin, so that using the body's position in place of its offset would
        // show.
        const Vec3 centre{10, 20, 30};
        Rigidbody& rb = Floating(centre + c.offset, 2.0f);
        rb.AddExplosionForce(200, centre, c.radius, c.upwards);
        EXPECT_EQ(rb.Velocity(), Vec3{});  // a force acts at the step
        h.StepWith(kFixed);
        ExpectNear(rb.Velocity(), c.velocity, 1e-4f);
        h->Destroy(rb.gameObject());
    }
}

TEST_F(BodyTest, ExplosionSpinsThePartAcrossItsFlight) {
    Rigidbody& part = Floating({2, 0, 0});
    Rigidbody& dropped = Floating({-2, 0, 0});
    dropped.SetUseGravity(true);
    const Quat before = part.transform().Rotation();
    part.AddExplosionForce(100, {0, 0, 0}, 5);
    h.StepWith(kFixed, 10);
    const Vec3 spin = part.AngularVelocity();
    EXPECT_GT(spin.Length(), 10.0f);
    EXPECT_NEAR(Dot(spin.Normalized(), Vec3::Right()), 0.0f, 1e-4f);  // about an axis across the push
    // A quaternion and its negative are the same rotation, hence the absolute value. Below 0.999
    // means turned by more than about 5 degrees.
    EXPECT_LT(std::fabs(Dot(part.transform().Rotation(), before)), 0.999f);
    EXPECT_EQ(dropped.AngularVelocity(), Vec3{});  // a plain drop does not tumble
}

TEST_F(BodyTest, KinematicBodiesIgnoreGravityAndForces) {
    Rigidbody& rb = Box({0, 3, 0});
    rb.SetKinematic(true);
    // This mode changes a dynamic body's velocity at once, so the flag has to be respected in the
    // call as well as in the step.
    rb.AddForce({0, 100, 0}, ForceMode::VelocityChange);
    rb.AddExplosionForce(500, {0, 2, 0}, 5);
    h.StepSeconds(0.5f);
    EXPECT_EQ(rb.transform().Position(), (Vec3{0, 3, 0}));
    EXPECT_EQ(rb.Velocity(), Vec3{});
}

TEST_F(BodyTest, RestingBodySleepsAndWakesWhenPushedOrUnsupported) {
    BoxCollider& ground = Ground();
    Rigidbody& rb = Box({0, 1, 0});
    h.StepSeconds(2.0f);
    ASSERT_EQ(rb.GetSleepState(), SleepState::Resting);
    EXPECT_EQ(world().AwakeBodyCount(), 0);

    rb.AddForce({0, 100, 0});
    // The push wakes the body right away, before a step has applied the force.
    EXPECT_FALSE(rb.IsSleeping());
    h.StepSeconds(2.0f);
    ASSERT_TRUE(rb.IsSleeping());

    rb.transform().SetPosition({3, 0.25f, 0});  // moved by game code: simulated again
    h.StepWith(kFixed);
    // The new place is also at resting height, so it is the move, not a fall, that wakes the body.
    EXPECT_FALSE(rb.IsSleeping());
    h.StepSeconds(2.0f);
    ASSERT_TRUE(rb.IsSleeping());

    ground.SetEnabled(false);  // the floor goes away under it
    h.StepSeconds(0.5f);
    // Nothing touched the body itself: losing its support is what woke it.
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_LT(rb.transform().Position().y, -0.5f);
}

// Counts trigger reports on its object.
class ContactCounter : public Component {
    APOGEE_COMPONENT(ContactCounter, Component)
public:
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
    int enters = 0;
    int exits = 0;
};

TEST_F(BodyTest, BodiesFallingOutOfTheWorldSleepForGoodAndLeaveContacts) {
    world().SetFallLimit(-20);
    GameObject& zone = h.Create("zone");
    // The zone spans -25 to -15, so the body crosses the limit of -20 while still inside. The exit
    // counted below comes from being put to sleep there, not from leaving the box.
    zone.transform().SetPosition({0, -20, 0});
    zone.AddComponent<BoxCollider>().SetSize({10, 10, 10});
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    Rigidbody& rb = Box({0, 0, 0});
    // The zone is the trigger, yet the reports also reach this counter on the solid body that
    // enters it.
    ContactCounter& counter = rb.gameObject().AddComponent<ContactCounter>();
    h.StepSeconds(3.0f);
    EXPECT_EQ(rb.GetSleepState(), SleepState::OutOfWorld);
    EXPECT_EQ(world().AwakeBodyCount(), 0);
    EXPECT_EQ(counter.enters, 1);
    EXPECT_EQ(counter.exits, 1);  // asleep out of the world, it is out of the contact search
    EXPECT_EQ(world().ContactCount(), 0);
    const Vec3 restingAt = rb.transform().Position();
    EXPECT_LT(restingAt.y, -20.0f);
    h.StepSeconds(1.0f);
    EXPECT_EQ(rb.transform().Position(), restingAt);

    rb.transform().SetPosition({0, 0, 0});  // brought back (a pooled part reused): it falls again
    h.StepSeconds(0.2f);
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_LT(rb.transform().Position().y, 0.0f);
}

TEST_F(BodyTest, BodiesDoNotPushEachOther) {
    Rigidbody& a = Floating({0, 0, 0});
    a.gameObject().AddComponent<SphereCollider>();
    Rigidbody& b = Floating({0.5f, 0, 0});
    b.gameObject().AddComponent<SphereCollider>();
    // Two spheres of radius 0.5 with centres half a unit apart overlap deeply, so a push between
    // them would show in the exact positions below.
    h.StepSeconds(0.5f);
    EXPECT_EQ(a.transform().Position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(b.transform().Position(), (Vec3{0.5f, 0, 0}));
}

TEST_F(BodyTest, ChildCollidersMoveWithTheirBodyAndHoldItUp) {
    Ground();
    GameObject& body = h.Create("body");
    body.transform().SetPosition({0, 2, 0});
    Rigidbody& rb = body.AddComponent<Rigidbody>();
    // The body has no collider of its own; the foot, added later as a child, counts as part of it.
    // Its lowest point is 1 + 0.2 below the body, which gives the resting height of 1.2.
    GameObject& foot = h.Create("foot", &body.transform());
    foot.transform().SetLocalPosition({0, -1, 0});
    foot.AddComponent<SphereCollider>().SetRadius(0.2f);
    h.StepSeconds(2.0f);
    EXPECT_NEAR(body.transform().Position().y, 1.2f, 0.005f);  // the foot rests on the ground
    EXPECT_TRUE(rb.IsSleeping());
}

}  // namespace
}  // namespace apogee
