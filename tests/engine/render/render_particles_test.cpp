// Particle systems simulated by the engine: seeded and repeatable, emission by rate, bursts and
// distance, lifetime, gravity and drag, shapes, local and world space, life curves, and the
// play/stop rules tied to the object's active state and to game time.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "harness/harness.h"

namespace apogee {
namespace {

// A system that emits nothing by itself and whose particles stay where they are born. Each test
// switches on just what it checks. The lifetime of 100 seconds is longer than any test here runs,
// so unless a test shortens it the live count equals the number emitted.
ParticleSettings Quiet() {
    ParticleSettings s;
    s.rateOverTime = 0;
    s.startLifetime = 100;
    s.startSpeed = 0;
    s.radius = 0;
    s.angle = 0;
    return s;
}

// The settings are taken by value, so a test may go on editing its own copy to set up a second
// emitter without affecting the first.
ParticleSystem& Emitter(test::Harness& h, ParticleSettings s, Vec3 at = {}) {
    GameObject& go = h.Create("Emitter");
    go.transform().SetPosition(at);
    return go.AddComponent<ParticleSystem>(std::move(s));
}

TEST(ParticleSystem, SameSeedAndStepsGiveTheSameParticles) {
    ParticleSettings s;
    s.shape = ParticleShape::Sphere;
    s.startSpeed = {1, 4};
    s.startSize = {0.2f, 0.6f};
    s.rateOverTime = 40;
    s.randomSeed = 12;
    test::Harness a, b;
    ParticleSystem& pa = Emitter(a, s);
    ParticleSystem& pb = Emitter(b, s);
    // Thirty steps of 1/30 s make one second. The two engines are separate, so equal results can
    // come only from the seed and the steps, not from shared state.
    a.StepWith(1.0f / 30, 30);
    b.StepWith(1.0f / 30, 30);
    ASSERT_EQ(pa.ParticleCount(), pb.ParticleCount());
    // Without this the loop below would pass on two empty systems.
    ASSERT_GT(pa.ParticleCount(), 0);
    for (int i = 0; i < pa.ParticleCount(); ++i) {
        // Exact equality, with no tolerance: a replay must give the same bits, not merely nearby
        // values.
        EXPECT_EQ(pa.Particles()[i].position, pb.Particles()[i].position);
        EXPECT_EQ(pa.Particles()[i].startSize, pb.Particles()[i].startSize);
    }
    s.randomSeed = 13;
    test::Harness c;
    ParticleSystem& pc = Emitter(c, s);
    c.StepWith(1.0f / 30, 30);
    EXPECT_NE(pc.Particles()[0].position, pa.Particles()[0].position);
}

struct EmissionCase {
    const char* what;
    float rate;
    // A burst is its time, its particle count, the number of cycles and the interval between them:
    // {0.1, 5, 3, 0.2} emits five particles at 0.1, 0.3 and 0.5 seconds.
    std::vector<ParticleBurst> bursts;
    bool looping;
    float duration;
    float seconds;  // stepped in 1/60 s frames
    int expected;
};
// Listed (and named in ctest) by what it checks, not by a dump of its bytes.
void PrintTo(const EmissionCase& c, std::ostream* os) { *os << c.what; }

// A looping system fires its bursts again in each loop: with a duration of 1, four particles at 0,
// 1 and 2 seconds make 12 within 2.5 seconds. A one-shot stops at its duration, so 10 per second
// for 1 second stays at 10 after 3. The 0.45 and 0.55 second cases lie on either side of a burst
// at 0.5, several frames away from it, so rounding of the frame times cannot decide them.
const EmissionCase kEmission[] = {
    {"rate over one second", 10, {}, true, 5, 1.0f, 10},
    {"rate over two and a half seconds", 20, {}, true, 5, 2.5f, 50},
    {"rate stops at the end of a one-shot", 10, {}, false, 1, 3.0f, 10},
    {"a burst at the start", 0, {{0, 30, 1, 0.1f}}, true, 5, 1.0f / 60, 30},
    {"a burst not yet reached", 0, {{0.5f, 20, 1, 0.1f}}, true, 5, 0.45f, 0},
    {"a burst just passed", 0, {{0.5f, 20, 1, 0.1f}}, true, 5, 0.55f, 20},
    {"a burst of three cycles", 0, {{0.1f, 5, 3, 0.2f}}, true, 5, 1.0f, 15},
    {"bursts again every loop", 0, {{0.0f, 4, 1, 0.1f}}, true, 1, 2.5f, 12},
    {"a one-shot burst does not loop", 0, {{0.0f, 4, 1, 0.1f}}, false, 1, 2.5f, 4},
};

class ParticleEmission : public ::testing::TestWithParam<EmissionCase> {};

// No particle dies during a case, so the final count is the total emitted. The comparison is
// exact: a rate must not gain or lose a particle through fractions carried from frame to frame.
TEST_P(ParticleEmission, EmitsTheExpectedCount) {
    const EmissionCase& c = GetParam();
    ParticleSettings s = Quiet();
    s.rateOverTime = c.rate;
    s.bursts = c.bursts;
    s.looping = c.looping;
    s.duration = c.duration;
    test::Harness h;
    ParticleSystem& ps = Emitter(h, s);
    h.StepSeconds(c.seconds);
    EXPECT_EQ(ps.ParticleCount(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(ParticleSystem, ParticleEmission, ::testing::ValuesIn(kEmission));

TEST(ParticleSystem, ParticlesDieAtTheEndOfTheirLifeAndAOneShotEnds) {
    ParticleSettings s = Quiet();
    s.looping = false;
    s.duration = 0.5f;
    s.bursts = {{0, 8, 1, 0.1f}};
    s.startLifetime = 1.0f;
    test::Harness h;
    ParticleSystem& ps = Emitter(h, s);
    // At 0.9 s emission has ended at its duration of 0.5, while the particles still have 0.1 s to
    // live. So the system is no longer playing but is still alive, and code waiting for an effect
    // to vanish must ask IsAlive.
    h.StepSeconds(0.9f);
    EXPECT_EQ(ps.ParticleCount(), 8);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsAlive());
    // The total is now 1.1 s, past the one-second lifetime.
    h.StepSeconds(0.2f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystem, GravityAndDragShapeTheFlight) {
    ParticleSettings s = Quiet();
    s.bursts = {{0, 1, 1, 0.1f}};
    s.gravityModifier = 1;
    test::Harness h;
    ParticleSystem& falling = Emitter(h, s);
    // The falling emitter already has its own settings, so these edits shape only the second one.
    s.gravityModifier = 0;
    s.startSpeed = 10;
    s.drag = 0.5f;
    ParticleSystem& slowed = Emitter(h, s);
    h.StepSeconds(1.0f);
    const Particle& f = falling.Particles()[0];
    EXPECT_NEAR(f.velocity.y, -9.81f, 0.05f);
    // Half of 9.81 times one second squared is about 4.9 units down. The tolerance leaves room for
    // the error of integrating in frame-sized steps.
    EXPECT_NEAR(f.position.y, -0.5f * 9.81f, 0.1f);
    EXPECT_NEAR(f.age, 1.0f, 1e-3f);
    const Particle& d = slowed.Particles()[0];
    // The unrotated emitter shoots along +z. Speed decays exponentially with the drag: after one
    // second 10 * exp(-0.5) is about 6.07.
    EXPECT_NEAR(d.velocity.z, 10 * std::exp(-0.5f), 0.05f);  // loses half its speed per second, smoothly
}

TEST(ParticleSystem, ShapesEmitWhereAndWhichWayTheySay) {
    ParticleSettings s = Quiet();
    s.startSpeed = 2;
    s.bursts = {{0, 200, 1, 0.1f}};
    s.startLifetime = 10;
    struct ShapeCase {
        ParticleShape shape;
        float angle, radius;
        bool shell;
    };
    // The emitter sits unrotated at the origin, so particle positions can be compared directly
    // with the shape, whose axis is +z.
    for (const ShapeCase& c :
         {ShapeCase{ParticleShape::Cone, 0, 0, false}, ShapeCase{ParticleShape::Cone, 30, 0.5f, false},
          ShapeCase{ParticleShape::Sphere, 0, 2, false}, ShapeCase{ParticleShape::Sphere, 0, 2, true},
          ShapeCase{ParticleShape::Hemisphere, 0, 1, false}, ShapeCase{ParticleShape::Box, 0, 0, false}}) {
        s.shape = c.shape;
        s.angle = c.angle;
        s.radius = c.radius;
        s.emitFromShell = c.shell;
        s.boxSize = {2, 4, 6};
        test::Harness h;
        ParticleSystem& ps = Emitter(h, s);
        // The burst at time 0 needs some time to pass before it goes off. At speed 2 a particle
        // moves about two millionths of a unit in this step, so the positions are still those of
        // birth.
        ps.Simulate(1e-6f);  // emit, hardly move
        ASSERT_EQ(ps.ParticleCount(), 200);
        for (const Particle& p : ps.Particles()) {
            const Vec3 dir = p.velocity.Normalized();
            EXPECT_NEAR(p.velocity.Length(), 2.0f, 1e-4f);
            switch (c.shape) {
                case ParticleShape::Cone:
                    // Rounding can push the z of a unit vector slightly past 1, where acos gives
                    // NaN, hence the clamp. A cone of angle 0 must send everything straight along
                    // +z.
                    EXPECT_LE(std::acos(Clamp(dir.z, -1, 1)) * kRad2Deg, c.angle + 0.01f);
                    // Cone particles start on a flat disc at the emitter, not inside the body of
                    // the cone.
                    EXPECT_NEAR(p.position.z, 0, 1e-4f);
                    EXPECT_LE(std::hypot(p.position.x, p.position.y), c.radius + 1e-4f);
                    break;
                case ParticleShape::Sphere:
                case ParticleShape::Hemisphere: {
                    const float r = p.position.Length();
                    if (c.shell) {
                        EXPECT_NEAR(r, c.radius, 1e-3f);
                    } else {
                        EXPECT_LE(r, c.radius + 1e-3f);
                    }
                    // Close to the centre the outward direction is not defined, and dividing by a
                    // tiny length would only magnify rounding errors.
                    if (r > 1e-3f) {
                        EXPECT_GT(Dot(dir, p.position / r), 0.999f) << "moves outwards";
                    }
                    // A hemisphere passes the same checks as a sphere and in addition keeps to the
                    // +z side.
                    if (c.shape == ParticleShape::Hemisphere) {
                        EXPECT_GE(p.position.z, -1e-4f);
                    }
                    break;
                }
                case ParticleShape::Box:
                    // The box size holds full edge lengths, so 2, 4, 6 allows positions up to 1, 2
                    // and 3 from the centre. Its particles all move along +z.
                    EXPECT_LE(std::fabs(p.position.x), 1.0f);
                    EXPECT_LE(std::fabs(p.position.y), 2.0f);
                    EXPECT_LE(std::fabs(p.position.z), 3.0f);
                    EXPECT_NEAR(dir.z, 1, 1e-5f);
                    break;
            }
        }
    }
}

TEST(ParticleSystem, LocalParticlesFollowTheEmitterWorldOnesStayBehind) {
    ParticleSettings s = Quiet();
    s.bursts = {{0, 1, 1, 0.1f}};
    test::Harness h;
    ParticleSystem& local = Emitter(h, s, {1, 0, 0});
    s.space = ParticleSpace::World;
    ParticleSystem& world = Emitter(h, s, {1, 0, 0});
    // Both particles must be born before the emitters move, otherwise the world-space one would
    // start at the new place. Their speed is 0, so any later change of position comes from the
    // emitter.
    h.Step();
    local.transform().SetPosition({5, 2, 0});
    world.transform().SetPosition({5, 2, 0});
    h.Step();
    EXPECT_EQ(local.WorldPosition(local.Particles()[0]), (Vec3{5, 2, 0}));
    EXPECT_EQ(world.WorldPosition(world.Particles()[0]), (Vec3{1, 0, 0}));
}

TEST(ParticleSystem, RateOverDistanceFollowsTheEmittersTravel) {
    ParticleSettings s = Quiet();
    s.rateOverDistance = 2;
    s.space = ParticleSpace::World;
    test::Harness h;
    ParticleSystem& ps = Emitter(h, s);
    // Lets the system run once at its starting point, so that the travel is measured from there.
    h.Step();
    for (int i = 1; i <= 10; ++i) {
        // Each step moves the emitter half a unit, which at two per unit is one particle. The rate
        // over time is 0, so distance alone does the emitting.
        ps.transform().SetPosition({0, 0, 0.5f * static_cast<float>(i)});
        h.Step();
    }
    EXPECT_EQ(ps.ParticleCount(), 10);  // five units at two per unit
}

TEST(ParticleSystem, SizeAndColourFollowTheirLifeShapes) {
    ParticleSettings s = Quiet();
    s.startSize = 2;
    s.startColor = {1, 0.5f, 1, 1};
    s.startLifetime = 2;
    s.bursts = {{0, 1, 1, 0.1f}};
    s.sizeOverLifetime.keys = {{0, 1}, {1, 0}};
    s.colorOverLifetime.keys = {{0, {1, 1, 1, 1}}, {0.5f, {0, 1, 1, 0.5f}}, {1, {0, 0, 0, 0}}};
    test::Harness h;
    ParticleSystem& ps = Emitter(h, s);
    // One call covers the whole second. The burst belongs to time 0, so its particle must end up
    // one second old, half of its two-second life.
    ps.Simulate(1.0f);  // half way through its life
    ASSERT_EQ(ps.ParticleCount(), 1);
    const Particle& p = ps.Particles()[0];
    // The curve falls from 1 to 0 and is at 0.5 half way, so the start size of 2 becomes 1.
    EXPECT_NEAR(ps.SizeOf(p), 1.0f, 1e-4f);
    // The start colour is multiplied by the gradient, channel by channel. At half life the middle
    // key applies: red 1 * 0, green 0.5 * 1 and alpha 1 * 0.5.
    const Color c = ps.ColorOf(p);
    EXPECT_NEAR(c.r, 0, 1e-4f);
    EXPECT_NEAR(c.g, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    // Without keys the curve gives 1 and the gradient white, the neutral factors, so a system that
    // sets neither keeps its start size and colour.
    EXPECT_EQ(LifeCurve{}.Evaluate(0.3f), 1.0f);
    EXPECT_EQ(LifeGradient{}.Evaluate(0.3f), Color::White());
}

TEST(ParticleSystem, PaletteAndStartRangesAreRespectedAndTheCapHolds) {
    ParticleSettings s = Quiet();
    s.startColors = {{1, 0, 0}, {0, 0, 1}};
    s.startSize = {0.5f, 0.7f};
    s.startRotation = {10, 20};
    // Half a second at this rate asks for 500 particles. None dies in that time, so the count must
    // stop exactly at the cap of 50.
    s.rateOverTime = 1000;
    s.maxParticles = 50;
    test::Harness h;
    ParticleSystem& ps = Emitter(h, s);
    h.StepSeconds(0.5f);
    EXPECT_EQ(ps.ParticleCount(), 50);
    bool red = false, blue = false;
    for (const Particle& p : ps.Particles()) {
        red = red || p.startColor == Color{1, 0, 0};
        blue = blue || p.startColor == Color{0, 0, 1};
        EXPECT_GE(p.startSize, 0.5f);
        EXPECT_LE(p.startSize, 0.7f);
        EXPECT_GE(p.rotation, 10.0f);
    }
    // The colours match the palette entries exactly rather than a blend of them, and with 50
    // particles both entries must turn up.
    EXPECT_TRUE(red && blue);
}

TEST(ParticleSystem, PlaysWhenActivatedAndClearsWhenDeactivated) {
    ParticleSettings s = Quiet();
    s.rateOverTime = 30;
    test::Harness h;
    ParticleSystem& ps = Emitter(h, s);
    // Playing begins when the component is added to an active object, before the first step.
    EXPECT_TRUE(ps.IsPlaying());
    h.StepSeconds(1.0f);
    EXPECT_EQ(ps.ParticleCount(), 30);
    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.ParticleCount(), 0);
    h.StepSeconds(1.0f);
    EXPECT_EQ(ps.ParticleCount(), 0) << "not simulated while inactive";
    ps.gameObject().SetActive(true);
    h.StepSeconds(0.5f);
    // Half a second at 30 per second. Had the earlier particles survived, there would be 45.
    EXPECT_EQ(ps.ParticleCount(), 15) << "starts again from the beginning";

    s.playOnAwake = false;
    ParticleSystem& idle = Emitter(h, s);
    h.StepSeconds(0.5f);
    EXPECT_EQ(idle.ParticleCount(), 0);
    idle.Play();
    h.StepSeconds(0.5f);
    EXPECT_EQ(idle.ParticleCount(), 15);
    // Ends emission only. The 15 particles live for 100 seconds, so the count must stay level:
    // neither growing nor dropping. Passing true removes them as well.
    idle.Stop();
    h.StepSeconds(0.5f);
    EXPECT_EQ(idle.ParticleCount(), 15) << "stopping lets the live ones run on";
    idle.Stop(true);
    EXPECT_EQ(idle.ParticleCount(), 0);
}

TEST(ParticleSystem, RunsOnGameTimeUnlessToldToUseUnscaledTime) {
    ParticleSettings s = Quiet();
    s.rateOverTime = 60;
    test::Harness h;
    ParticleSystem& scaled = Emitter(h, s);
    s.useUnscaledTime = true;
    ParticleSystem& unscaled = Emitter(h, s);
    // At a time scale of 0 game time stands still while unscaled time runs on: 30 steps of 1/60 s
    // at 60 per second give 30 particles in the second system and none in the first.
    h->time().SetTimeScale(0);
    h.StepWith(1.0f / 60, 30);
    EXPECT_EQ(scaled.ParticleCount(), 0);
    EXPECT_EQ(unscaled.ParticleCount(), 30);
    // Paused before the time scale returns to 1, so the zero count below is due to the pause and
    // no longer to stopped time.
    scaled.Pause();
    h->time().SetTimeScale(1);
    h.StepWith(1.0f / 60, 30);
    EXPECT_TRUE(scaled.IsPaused());
    EXPECT_EQ(scaled.ParticleCount(), 0);
    // Play resumes a paused system. It emits 30 in the next half second, so the half second spent
    // paused is not made up for.
    scaled.Play();
    h.StepWith(1.0f / 60, 30);
    EXPECT_EQ(scaled.ParticleCount(), 30);
}

}  // namespace
}  // namespace apogee
