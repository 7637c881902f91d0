// Particle settings far beyond their load ranges, set from code: a step stays bounded, fills
// the system at most to maxParticles and converts nothing out of int's range.
#include <gtest/gtest.h>

#include <climits>

#include "engine/render/particle_system.h"
#include "harness/harness.h"

namespace apogee {
namespace {

TEST(ParticleLimits, HugeRatesSpeedsAndBurstsFillTheSystemAndNoMore) {
    struct Case {
        const char* name;
        void (*set)(ParticleSettings&);
        bool moves;    // the emitter travels between frames (rate over distance)
        int expected;  // particles alive after five frames
    };
    const Case cases[] = {
        {"rate over time 1e30", [](ParticleSettings& s) { s.rateOverTime = 1e30f; }, false, 500},
        {"rate over time 1e9", [](ParticleSettings& s) { s.rateOverTime = 1e9f; }, false, 500},
        {"looping at simulation speed 1e30",
         [](ParticleSettings& s) {
             s.simulationSpeed = 1e30f;
             s.rateOverTime = 10;
             s.bursts = {{.time = 0.1f, .count = 5}};
         },
         false, 0},  // each step outlives every particle
        {"rate over distance 1e30", [](ParticleSettings& s) { s.rateOverDistance = 1e30f; }, true, 500},
        {"burst count INT_MAX", [](ParticleSettings& s) { s.bursts = {{.time = 0, .count = INT_MAX}}; }, false, 500},
        {"burst cycles INT_MAX",
         [](ParticleSettings& s) { s.bursts = {{.time = 0, .count = 1, .cycles = INT_MAX, .interval = 0}}; }, false,
         500},
        {"burst cycles INT_MAX spaced out",
         [](ParticleSettings& s) { s.bursts = {{.time = 0, .count = 1, .cycles = INT_MAX, .interval = 1e-4f}}; }, false,
         500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Harness h;
        ParticleSettings s;
        s.rateOverTime = 0;
        s.startLifetime = 100;
        s.maxParticles = 500;
        c.set(s);
        GameObject& go = h.Create("Emitter");
        ParticleSystem& ps = go.AddComponent<ParticleSystem>(s);
        for (int frame = 0; frame < 5; ++frame) {
            if (c.moves) go.transform().SetPosition({static_cast<float>(frame), 0, 0});
            h.Step();
        }
        EXPECT_EQ(ps.ParticleCount(), c.expected);
    }
}

TEST(ParticleLimits, EmitStopsAtMaxParticles) {
    test::Harness h;
    ParticleSettings s;
    s.rateOverTime = 0;
    s.maxParticles = 20;
    ParticleSystem& ps = h.Create("Emitter").AddComponent<ParticleSystem>(s);
    ps.Emit(INT_MAX);
    EXPECT_EQ(ps.ParticleCount(), 20);
}

}  // namespace
}  // namespace apogee
