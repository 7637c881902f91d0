#pragma once
// ParticleSystem: an emitter simulated by the engine each frame (after the late-frame hooks, in
// game time unless told otherwise), so its state is the same headless and on screen. Emission
// draws from its own seeded random source: the same settings and steps give the same particles.
//
// Shapes emit from the system's local origin along its local +z (cone, box) or outwards
// (sphere, hemisphere). Local-space particles move with the transform; world-space ones stay
// where they were emitted.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/objects/component.h"
#include "engine/render/material.h"
#include "engine/render/particle_curves.h"

namespace apogee {

template <class T>
class Fields;

enum class ParticleShape : uint8_t { Cone, Sphere, Hemisphere, Box };
enum class ParticleSpace : uint8_t { Local, World };
enum class ParticleRenderMode : uint8_t {
    Billboard,   // faces the camera
    Stretched,   // faces the camera, stretched along the velocity
    Horizontal,  // lies flat in the world's xz plane (ripples)
};
// The sprite is procedural, so every particle system draws in one batch per blend mode.
enum class ParticleSprite : uint8_t { SoftDisc, Disc, Ring, Square, Spark };

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
    int cycles = 1;  // repeats, `interval` apart
    float interval = 0.1f;
    static void Describe(Fields<ParticleBurst>& f);
};

struct ParticleSettings {
    // Main
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    RandomRange startLifetime{5};
    RandomRange startSpeed{5};
    RandomRange startSize{1};
    RandomRange startRotation{0};    // degrees, around the view axis
    RandomRange angularVelocity{0};  // degrees per second
    Color startColor = Color::White();
    std::vector<Color> startColors;  // when not empty, each particle picks one of these
    float gravityModifier = 0;       // times 9.81 downwards
    float drag = 0;                  // fraction of speed lost per second
    ParticleSpace space = ParticleSpace::Local;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    uint32_t randomSeed = 1;

    // Emission
    float rateOverTime = 10;     // particles per second
    float rateOverDistance = 0;  // particles per unit the emitter moves in the world
    std::vector<ParticleBurst> bursts;

    // Shape
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25;            // cone half-angle, degrees
    float radius = 1;            // cone base / sphere radius
    bool emitFromShell = false;  // sphere: on the surface only
    Vec3 boxSize{1, 1, 1};

    // Over life
    LifeCurve sizeOverLifetime;
    LifeGradient colorOverLifetime;

    // Rendering
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    ParticleSprite sprite = ParticleSprite::SoftDisc;
    BlendMode blend = BlendMode::Alpha;
    float lengthScale = 2;  // stretched: length = size * lengthScale + speed * speedScale
    float speedScale = 0;

    static void Describe(Fields<ParticleSettings>& f);
};

struct Particle {
    Vec3 position;  // in the system's space (local or world)
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float rotation = 0;
    float angularVelocity = 0;
    Color startColor = Color::White();

    float NormalizedAge() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

class ParticleSystem final : public Component {
    APOGEE_COMPONENT(ParticleSystem, Component)
public:
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings settings) : m_settings(std::move(settings)) {}

    ParticleSettings& Settings() { return m_settings; }
    const ParticleSettings& Settings() const { return m_settings; }
    const ParticleSettings& GetSettings() const { return m_settings; }
    void SetSettings(ParticleSettings settings) { m_settings = std::move(settings); }

    // Restarts the cycle (clearing nothing): emission and bursts begin again, random seed reset.
    void Play();
    // Stops emitting; live particles run out unless `clear`.
    void Stop(bool clear = false);
    void Pause() { m_paused = true; }
    void Clear() { m_particles.clear(); }
    // Emits `count` particles at once.
    void Emit(int count);
    // Advances by `seconds` (already scaled by the caller; simulationSpeed applies on top).
    // One step emits at most 200,000 particles (and never past maxParticles); what a rate owes
    // beyond that is dropped, so settings far out of range cost a bounded step.
    void Simulate(float seconds);

    bool IsPlaying() const { return m_playing && !m_paused; }
    bool IsPaused() const { return m_paused; }
    // Playing, or particles still alive.
    bool IsAlive() const { return m_playing || !m_particles.empty(); }
    // Seconds since Play, the start delay included.
    float Time() const { return static_cast<float>(m_time); }
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& Particles() const { return m_particles; }

    // A particle's current size and colour (start values times the over-life shapes).
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    // The particle's position in world space.
    Vec3 WorldPosition(const Particle& p) const;
    Vec3 WorldVelocity(const Particle& p) const;

    static void Describe(Fields<ParticleSystem>& f);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool Full() const;
    void EmitOne(float age);
    void Advance(Particle& p, float dt, Vec3 gravity) const;

    ParticleSettings m_settings;
    std::vector<Particle> m_particles;
    Random m_random;
    double m_time = 0;       // since Play, including the start delay
    double m_rateCarry = 0;  // fractional particles owed by the rate
    double m_distanceCarry = 0;
    Vec3 m_lastWorldPosition;
    bool m_hasLastPosition = false;
    bool m_playing = false;
    bool m_paused = false;
};

}  // namespace apogee
