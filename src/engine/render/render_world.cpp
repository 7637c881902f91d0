/*
 * The render step advances the particle systems first and then builds m_frame from the result, so
 * the drawn particles match this frame's time. A frame is built only when a backend is set or
 * frame building was asked for.
 */
#include "engine/render/render_world.h"

#include "engine/render/camera.h"
#include "engine/render/particle_system.h"

namespace apogee {

// View, light, size and settings keep their old values, so they mean nothing while hasCamera is
// false.
void RenderFrame::Reset() {
    hasCamera = false;
    sky = nullptr;
    instances.clear();
    opaque.clear();
    transparent.clear();
    shadows.clear();
    particleVertices.clear();
    particleBatches.clear();
    uiVertices.clear();
    uiDraws.clear();
    uiAtlas = nullptr;
    stats = {};
}

RenderWorld::RenderWorld(Engine& engine) : m_engine(engine) {}
RenderWorld::~RenderWorld() = default;

Camera* RenderWorld::MainCamera() const {
    // A camera destroyed this frame is already absent, though it unregisters at the frame's end.
    Camera* first = nullptr;
    // The first live tagged camera in registration order wins, else the first live one, else
    // nullptr.
    for (Camera* c : m_cameras) {
        if (c->IsDestroyed()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void RenderWorld::SimulateParticles(float deltaTime, float unscaledDeltaTime) {
    for (ParticleSystem* ps : m_particles) ps->Simulate(ps->Settings().useUnscaledTime ? unscaledDeltaTime : deltaTime);
}

void RenderWorld::Render(Engine& engine) {
    SimulateParticles(engine.time().DeltaTime(), engine.time().UnscaledDeltaTime());
    if (m_backend || m_buildFrames) DrawNow();
}

void RenderWorld::DrawNow() {
    BuildFrame(m_frame);
    if (m_backend) m_stats = m_backend->DrawFrame(m_frame);
}

}  // namespace apogee
