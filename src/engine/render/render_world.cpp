/*
 * Runs the render step: particles are simulated first, then a frame is built into the reused
 * m_frame and handed to the backend, if there is one. Components enter and leave through per-kind
 * lists that ignore repeated calls, and the camera choice and the simulation read from those
 * lists.
 */
#include "engine/render/render_world.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace apogee {

// Matrices, clip planes, light and settings are not reset and keep the previous frame's values, so
// code that fills a frame must set them itself.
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

void RenderWorld::Register(Camera& c) { m_cameras.Add(&c); }
void RenderWorld::Unregister(Camera& c) { m_cameras.Remove(&c); }
void RenderWorld::Register(MeshRenderer& r) { m_renderers.Add(&r); }
void RenderWorld::Unregister(MeshRenderer& r) { m_renderers.Remove(&r); }
void RenderWorld::Register(Light& l) { m_lights.Add(&l); }
void RenderWorld::Unregister(Light& l) { m_lights.Remove(&l); }
void RenderWorld::Register(ParticleSystem& p) { m_particles.Add(&p); }
void RenderWorld::Unregister(ParticleSystem& p) { m_particles.Remove(&p); }

Camera* RenderWorld::MainCamera() const {
    // A camera destroyed this frame is already absent, though it unregisters at the frame's end.
    Camera* first = nullptr;
    for (Camera* c : m_cameras) {
        if (c->IsDestroyed()) continue;
        // A tagged camera wins even if it registered later; otherwise the first live one is used,
        // or null if there is none.
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void RenderWorld::SimulateParticles(float deltaTime, float unscaledDeltaTime) {
    // By index: a system that stops may switch something off, which leaves a hole (skipped).
    const std::vector<ParticleSystem*>& systems = m_particles.Items();
    // The size is read again on each pass, so a system added during the loop can be stepped too.
    for (size_t i = 0; i < systems.size(); ++i)
        if (ParticleSystem* ps = systems[i])
            ps->Simulate(ps->Settings().useUnscaledTime ? unscaledDeltaTime : deltaTime);
}

void RenderWorld::Render(Engine& engine) {
    SimulateParticles(engine.time().DeltaTime(), engine.time().UnscaledDeltaTime());
    if (m_backend || m_buildFrames) DrawNow();
}

void RenderWorld::DrawNow() {
    BuildFrame(m_frame);
    // Without a backend, m_stats keeps its last values.
    if (m_backend) m_stats = m_backend->DrawFrame(m_frame);
}

}  // namespace apogee
