/*
 * Simulates an emitter in steps: live particles are aged and moved first, then the step works out
 * what it owes from the time rate, the bursts and the distance travelled. Those three share one
 * budget and, like direct calls to Emit, create particles through EmitOne, which draws from the
 * seeded random source. Particles born inside a step are moved on to its end at once. Timed
 * emission needs Play first, which resets the clock, the carries and the seed; live particles keep
 * moving after emission stops.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render/render_world.h"

namespace apogee {
namespace {
constexpr float kGravity = 9.81f;
// Emissions (and burst checks) one step may make: settings far past their load ranges, set
// from code, cost a bounded step rather than a frozen frame.
constexpr int kStepBudget = 200000;

// The whole particles a carry owes, as many as the budget allows: the rest is dropped, so a
// huge rate fills the system instead of converting an out-of-range double to int.
int TakeWhole(double& carry, int budget) {
    // The allowance rounds a carry such as 2.999995 up to 3; the subtraction below then gives
    // -0.000005, which is clamped so the next step starts from zero.
    const double whole = std::floor(carry + 1e-5);
    if (!(whole >= 1)) {
        if (!(carry >= 0)) carry = 0;  // negative or NaN
        return 0;
    }
    if (whole > budget) {
        carry = 0;
        return budget;
    }
    carry = std::max(carry - whole, 0.0);
    return static_cast<int>(whole);
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void ParticleSystem::OnEnable() {
    engine().Module<RenderWorld>().Register(*this);
    if (m_settings.playOnAwake) {
        Clear();
        // Play only lifts the pause on a system that counts as playing, so the flag is dropped to
        // force a full restart.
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
    // The first step that reaches the distance code only records a position, so a move made before
    // then emits nothing.
    m_hasLastPosition = false;
    m_random.InitState(m_settings.randomSeed);
    // Room for every particle the system may hold (up to a few hundred), so emitting never
    // grows the list during play.
    constexpr int kReserveCap = 256;
    const size_t room = static_cast<size_t>(std::clamp(m_settings.maxParticles, 0, kReserveCap));
    if (m_particles.capacity() < room) m_particles.reserve(room);
}

void ParticleSystem::Stop(bool clear) {
    m_playing = false;
    m_paused = false;
    if (clear) Clear();
}

bool ParticleSystem::Full() const { return static_cast<int>(m_particles.size()) >= m_settings.maxParticles; }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && !Full(); ++i) EmitOne(0);
}

void ParticleSystem::Advance(Particle& p, float dt, Vec3 gravity) const {
    p.velocity += gravity * dt;
    // Clamped at zero because a long step would otherwise reverse the motion: drag 2 over 0.6 s
    // gives a factor of -0.2.
    if (m_settings.drag > 0) p.velocity *= std::max(0.0f, 1.0f - m_settings.drag * dt);
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
}

// `age` is how long before the end of the step the particle was born. The draws happen in a fixed
// order, so adding, removing or reordering one changes the particles that follow for the same
// seed.
void ParticleSystem::EmitOne(float age) {
    const ParticleSettings& s = m_settings;
    if (Full()) return;
    Random& r = m_random;
    Vec3 position, direction{0, 0, 1};
    switch (s.shape) {
        case ParticleShape::Cone: {
            const float phi = r.Range(0.0f, 2 * kPi);
            // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at
            // half the radius, which encloses a quarter of it. The same factor sets the tilt, so
            // rim particles lean out most; a zero radius draws a separate one.
            const float f = std::sqrt(r.Value());
            const float tilt = s.angle * kDeg2Rad * (s.radius > 0 ? f : std::sqrt(r.Value()));
            position = {std::cos(phi) * f * s.radius, std::sin(phi) * f * s.radius, 0};
            direction = {std::sin(tilt) * std::cos(phi), std::sin(tilt) * std::sin(phi), std::cos(tilt)};
            break;
        }
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            const float z = r.Range(s.shape == ParticleShape::Hemisphere ? 0.0f : -1.0f, 1.0f);
            const float phi = r.Range(0.0f, 2 * kPi);
            const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
            direction = {ring * std::cos(phi), ring * std::sin(phi), z};
            // The cube root does the same for volume: a draw of 0.125 gives half the radius.
            const float dist = s.emitFromShell ? s.radius : s.radius * std::cbrt(r.Value());
            position = direction * dist;
            break;
        }
        case ParticleShape::Box:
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
    // A particle that would already have died within the step is dropped, though its random draws
    // are spent.
    if (age >= p.lifetime) return;
    if (age > 0) {
        const Vec3 g{0, -kGravity * s.gravityModifier, 0};
        // Local particles need gravity turned into the emitter's frame so that it still pulls down
        // in the world.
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
            // The last particle fills the gap and `i` stays put, so the moved one is aged too; the
            // list order is not kept.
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
    m_time += dt;
    const float e1 = static_cast<float>(m_time - s.startDelay);
    if (e1 <= 0) return;
    const float emitEnd = s.looping ? e1 : std::min(e1, s.duration);

    int budget = kStepBudget;
    if (s.rateOverTime > 0 && emitEnd > e0) {
        m_rateCarry += static_cast<double>(s.rateOverTime) * (emitEnd - e0);
        // The small allowance keeps sums of frame times that fall a hair short from losing one.
        const int n = TakeWhole(m_rateCarry, budget);
        budget -= n;
        // Births sit at the middle of n equal slices: two particles in a 0.1 s window get ages
        // 0.075 and 0.025, so a slow frame shows a stream instead of a clump.
        for (int k = 0; k < n && !Full(); ++k)
            EmitOne(e1 - (e0 + (emitEnd - e0) * (static_cast<float>(k) + 0.5f) / static_cast<float>(n)));
    }

    const float duration = std::max(s.duration, 1e-3f);
    // Cycle numbers stay doubles until they are known to be small: a huge simulation speed
    // puts the emitter's time far beyond int.
    const double firstCycle = s.looping ? std::floor(e0 / duration) : 0.0;
    // With a duration of 5, a step from 4.9 to 5.1 touches cycles 0 and 1, so a burst at time 0 is
    // found at 5 and born 0.1 s old.
    const double lastCycle = s.looping ? std::floor(e1 / duration) : 0.0;
    // A step spanning more cycles than it can afford replays the latest ones.
    const double fromCycle = lastCycle - firstCycle < budget ? firstCycle : lastCycle - (budget - 1);
    const double span = lastCycle - fromCycle;
    const int cyclesSpanned = span >= 0 && span < budget ? static_cast<int>(span) : 0;
    for (const ParticleBurst& b : s.bursts) {
        const int cycles = std::max(b.cycles, 1);
        for (int c = 0; c < cycles && budget > 0 && !Full(); ++c, --budget) {
            const float bt = b.time + static_cast<float>(c) * b.interval;
            if (bt > duration) {
                if (b.interval >= 0) break;  // the later repeats lie further out still
                continue;
            }
            for (int k = 0; k <= cyclesSpanned && budget > 0; ++k, --budget) {
                const float t = static_cast<float>((fromCycle + k) * duration) + bt;
                // The window is half open and the next one starts at this e1, so a burst on the
                // border fires in one step only.
                if (t >= e0 && t < e1 && (s.looping || t <= s.duration)) {
                    const int count = std::min(b.count, budget);
                    budget -= count;
                    for (int i = 0; i < count && !Full(); ++i) EmitOne(e1 - t);
                }
            }
        }
    }

    if (s.rateOverDistance > 0) {
        const Vec3 here = transform().Position();
        if (m_hasLastPosition) {
            m_distanceCarry += static_cast<double>(Distance(here, m_lastWorldPosition)) * s.rateOverDistance;
            // The burst loops can leave the budget below zero, and TakeWhole needs a limit of at
            // least zero.
            const int n = TakeWhole(m_distanceCarry, std::max(budget, 0));
            for (int k = 0; k < n && !Full(); ++k) EmitOne(dt * (static_cast<float>(k) + 0.5f) / static_cast<float>(n));
        }
        m_lastWorldPosition = here;
        m_hasLastPosition = true;
    }

    // Ends emission by itself; the particles left go on ageing in later steps.
    if (!s.looping && e1 >= s.duration) m_playing = false;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return p.startSize * m_settings.sizeOverLifetime.Evaluate(p.NormalizedAge());
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Multiply(p.startColor, m_settings.colorOverLifetime.Evaluate(p.NormalizedAge()));
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return m_settings.space == ParticleSpace::World ? p.position : transform().TransformPoint(p.position);
}

Vec3 ParticleSystem::WorldVelocity(const Particle& p) const {
    return m_settings.space == ParticleSpace::World ? p.velocity : transform().TransformDirection(p.velocity);
}

}  // namespace apogee
