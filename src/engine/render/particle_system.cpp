/*
 * Emits particles from a shape and moves them until their lifetime ends. Simulate drives it: it
 * first ages and moves the living particles, then works out which births fall into the step and
 * calls EmitOne for each. A birth gets the age it has reached by the end of the step, so emission
 * does not clump at frame boundaries. Positions and velocities are stored in world or local space
 * as the settings say, and the World methods convert them when read.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/render_world.h"

namespace apogee {
namespace {
constexpr float kGravity = 9.81f;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void ParticleSystem::OnEnable() {
    engine().Module<RenderWorld>().Register(*this);
    // Play on a running system merely lifts the pause, so m_playing is cleared first to force a
    // full restart.
    if (m_settings.playOnAwake) {
        Clear();
        m_playing = false;
        Play();
    }
}

void ParticleSystem::OnDisable() {
    engine().Module<RenderWorld>().Unregister(*this);
    Stop(true);
}

void ParticleSystem::Play() {
    if (m_playing) {
        m_paused = false;
        return;
    }
    m_playing = true;
    m_paused = false;
    m_time = 0;
    m_rateCarry = 0;
    m_distanceCarry = 0;
    // Forgetting the position keeps a move made while stopped from emitting a trail.
    m_hasLastPosition = false;
    // Reseeding makes each run draw the same random sequence.
    m_random.InitState(m_settings.randomSeed);
}

// Without clear, the living particles play out, since Simulate moves them even when not playing.
void ParticleSystem::Stop(bool clear) {
    m_playing = false;
    m_paused = false;
    if (clear) Clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne(0);
}

void ParticleSystem::Advance(Particle& p, float dt, Vec3 gravity) const {
    p.velocity += gravity * dt;
    // The factor stops at 0 so that a long step cannot reverse the motion: drag 5 over 0.3 s would
    // give -0.5.
    if (m_settings.drag > 0) p.velocity *= std::max(0.0f, 1.0f - m_settings.drag * dt);
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
}

void ParticleSystem::EmitOne(float age) {
    const ParticleSettings& s = m_settings;
    // At the limit a birth is dropped, not postponed.
    if (static_cast<int>(m_particles.size()) >= s.maxParticles) return;
    Random& r = m_random;
    Vec3 position, direction{0, 0, 1};
    switch (s.shape) {
        case ParticleShape::Cone: {
            const float phi = r.Range(0.0f, 2 * kPi);
            // The square root spreads points evenly over the disc: a quarter of them fall within
            // half the radius, which holds a quarter of the area.
            const float f = std::sqrt(r.Value());
            // With a radius the tilt follows the distance from the axis, from straight ahead at
            // the centre to the full angle at the rim. A cone starting from a point draws the tilt
            // separately.
            const float tilt = s.angle * kDeg2Rad * (s.radius > 0 ? f : std::sqrt(r.Value()));
            position = {std::cos(phi) * f * s.radius, std::sin(phi) * f * s.radius, 0};
            direction = {std::sin(tilt) * std::cos(phi), std::sin(tilt) * std::sin(phi), std::cos(tilt)};
            break;
        }
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            // Equal slices of z cover equal areas of a sphere, so a uniform z gives evenly spread
            // directions.
            const float z = r.Range(s.shape == ParticleShape::Hemisphere ? 0.0f : -1.0f, 1.0f);
            const float phi = r.Range(0.0f, 2 * kPi);
            const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
            direction = {ring * std::cos(phi), ring * std::sin(phi), z};
            // The cube root fills the volume evenly: one eighth of the particles lie within half
            // the radius.
            const float dist = s.emitFromShell ? s.radius : s.radius * std::cbrt(r.Value());
            position = direction * dist;
            break;
        }
        case ParticleShape::Box:
            // Box leaves the direction at its starting value, straight along local z.
            position = {r.Range(-0.5f, 0.5f) * s.boxSize.x, r.Range(-0.5f, 0.5f) * s.boxSize.y,
                        r.Range(-0.5f, 0.5f) * s.boxSize.z};
            break;
    }
    Particle p;
    const float speed = s.startSpeed.Pick(r);
    p.lifetime = std::max(s.startLifetime.Pick(r), 1e-4f);
    p.startSize = s.startSize.Pick(r);
    p.rotation = s.startRotation.Pick(r);
    p.angularVelocity = s.angularVelocity.Pick(r);
    p.startColor = s.startColors.empty() ? s.startColor : s.startColors[r.NextUInt() % s.startColors.size()];
    if (s.space == ParticleSpace::World) {
        p.position = transform().TransformPoint(position);
        p.velocity = transform().TransformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    // Born and already expired within this step. The random draws are done by now, so the sequence
    // goes on the same either way.
    if (age >= p.lifetime) return;
    if (age > 0) {
        const Vec3 g{0, -kGravity * s.gravityModifier, 0};
        Advance(p, age, s.space == ParticleSpace::World ? g : transform().InverseTransformDirection(g));
        p.age = age;
    }
    m_particles.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    const ParticleSettings& s = m_settings;
    const float dt = seconds * s.simulationSpeed;
    if (m_paused || dt <= 0) return;
    const Vec3 worldGravity{0, -kGravity * s.gravityModifier, 0};
    const Vec3 gravity =
        s.space == ParticleSpace::World ? worldGravity : transform().InverseTransformDirection(worldGravity);

    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so that one is handled next. Order
            // in the list is not kept.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        Advance(p, dt, gravity);
        ++i;
    }
    if (!m_playing) return;

    // The emission window of this step, in seconds since the start delay ended.
    const float e0 = static_cast<float>(std::max(m_time - s.startDelay, 0.0));
    // The window's start e0 must be read before this. With a start delay of 1, time 0.9 and a step
    // of 0.2, the window runs from 0 to 0.1.
    m_time += dt;
    const float e1 = static_cast<float>(m_time - s.startDelay);
    if (e1 <= 0) return;
    const float emitEnd = s.looping ? e1 : std::min(e1, s.duration);

    if (s.rateOverTime > 0 && emitEnd > e0) {
        // Fractions carry over between steps: at 10 per second and 0.016 s steps, each adds 0.16,
        // and the seventh reaches 1.12, emits one and keeps 0.12.
        m_rateCarry += static_cast<double>(s.rateOverTime) * (emitEnd - e0);
        // The small allowance keeps sums of frame times that fall a hair short from losing one.
        const int n = static_cast<int>(std::floor(m_rateCarry + 1e-5));
        m_rateCarry = std::max(m_rateCarry - n, 0.0);
        // Births sit at the middles of n equal parts: two in a window from 0 to 0.1 happen at
        // 0.025 and 0.075, giving ages 0.075 and 0.025.
        for (int k = 0; k < n; ++k) EmitOne(e1 - (e0 + (emitEnd - e0) * (static_cast<float>(k) + 0.5f) / n));
    }

    const float duration = std::max(s.duration, 1e-3f);
    for (const ParticleBurst& b : s.bursts)
        for (int c = 0; c < std::max(b.cycles, 1); ++c) {
            const float bt = b.time + static_cast<float>(c) * b.interval;
            if (bt > duration) continue;
            // A looping system repeats its bursts every duration, and one step may touch several
            // loops. With duration 2, burst time 0.5 and a window from 4.4 to 4.6, cycle 2 gives t
            // = 4.5.
            const int firstCycle = s.looping ? static_cast<int>(std::floor(e0 / duration)) : 0;
            const int lastCycle = s.looping ? static_cast<int>(std::floor(e1 / duration)) : 0;
            for (int cycle = firstCycle; cycle <= lastCycle; ++cycle) {
                const float t = static_cast<float>(cycle) * duration + bt;
                // The window leaves out its end, so a burst exactly on a step boundary fires in
                // the next step and not twice.
                if (t >= e0 && t < e1 && (s.looping || t <= s.duration))
                    for (int i = 0; i < b.count; ++i) EmitOne(e1 - t);
            }
        }

    if (s.rateOverDistance > 0) {
        const Vec3 here = transform().Position();
        // The first step after Play has no earlier position to measure from and just records one.
        if (m_hasLastPosition) {
            m_distanceCarry += static_cast<double>(Distance(here, m_lastWorldPosition)) * s.rateOverDistance;
            const int n = static_cast<int>(std::floor(m_distanceCarry + 1e-5));
            m_distanceCarry = std::max(m_distanceCarry - n, 0.0);
            for (int k = 0; k < n; ++k) EmitOne(dt * (static_cast<float>(k) + 0.5f) / n);
        }
        m_lastWorldPosition = here;
        m_hasLastPosition = true;
    }

    // Ends emission only; particles still alive keep moving in later calls.
    if (!s.looping && e1 >= s.duration) m_playing = false;
}

// The curve scales the size picked at birth, so an empty curve leaves it unchanged.
float ParticleSystem::SizeOf(const Particle& p) const {
    return p.startSize * m_settings.sizeOverLifetime.Evaluate(p.NormalizedAge());
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Multiply(p.startColor, m_settings.colorOverLifetime.Evaluate(p.NormalizedAge()));
}

// Local particles go through the current transform and so follow the object, while world particles
// stay where they were emitted.
Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return m_settings.space == ParticleSpace::World ? p.position : transform().TransformPoint(p.position);
}

Vec3 ParticleSystem::WorldVelocity(const Particle& p) const {
    return m_settings.space == ParticleSpace::World ? p.velocity : transform().TransformDirection(p.velocity);
}

}  // namespace apogee
