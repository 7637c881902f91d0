#pragma once
// RenderWorld: the engine's render module. It keeps the enabled cameras, renderers, lights and
// particle systems, the scene-wide RenderSettings, steps the particle systems once per frame
// (in the render step, after the late-frame hooks) and builds a RenderFrame for the main
// camera, which the installed backend draws, with the UI module's canvases on top. Headless it
// only simulates.

#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/render/registered_list.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_settings.h"
#include "engine/render/ui_atlas.h"

namespace apogee {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

class RenderWorld final : public EngineModule {
public:
    explicit RenderWorld(Engine& engine);
    ~RenderWorld() override;

    RenderSettings& Settings() { return m_settings; }
    const RenderSettings& Settings() const { return m_settings; }

    // The backend that draws each frame (not owned); nullptr to draw nothing.
    void SetBackend(RenderBackend* backend) { m_backend = backend; }
    RenderBackend* Backend() const { return m_backend; }
    // Also build frames with no backend (tests inspect LastFrame()).
    void SetBuildFrames(bool build) { m_buildFrames = build; }

    void Render(Engine& engine) override;
    // Builds and draws the scene as it is now, without simulating: a redraw while paused.
    void DrawNow();
    // Fills `frame` for the main camera from the scene as it is now.
    void BuildFrame(RenderFrame& frame);
    // Steps every enabled particle system by the frame's time.
    void SimulateParticles(float deltaTime, float unscaledDeltaTime);

    const RenderFrame& LastFrame() const { return m_frame; }
    const RenderStats& LastStats() const { return m_stats; }

    Camera* MainCamera() const;
    const std::vector<MeshRenderer*>& Renderers() const { return m_renderers.Items(); }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return m_particles.Items(); }

    // Components register while they are enabled, in that order; registering again is
    // harmless. Each call costs the same however many are registered.
    void Register(Camera& c);
    void Unregister(Camera& c);
    void Register(MeshRenderer& r);
    void Unregister(MeshRenderer& r);
    void Register(Light& l);
    void Unregister(Light& l);
    void Register(ParticleSystem& p);
    void Unregister(ParticleSystem& p);

private:
    // One sub-mesh of one renderer waiting to be batched.
    struct DrawItem {
        uint64_t key;
        float distance;
        uint32_t order;  // position in the renderer list: ties keep it, so frames are repeatable
        const Mesh* mesh;
        int subMesh;
        const Material* material;
        const Texture* texture;
        InstanceData data;
    };
    void CollectRenderers(RenderFrame& frame, const Camera& camera);
    void Batch(std::vector<DrawItem>& items, std::vector<MeshBatch>& out, RenderFrame& frame, bool sortByDistance);
    void CollectShadows(RenderFrame& frame);
    void CollectParticles(RenderFrame& frame, const Camera& camera);
    void CollectUi(RenderFrame& frame);

    Engine& m_engine;
    RenderSettings m_settings;
    RenderBackend* m_backend = nullptr;
    bool m_buildFrames = false;
    RenderFrame m_frame;
    RenderStats m_stats;
    RegisteredList<Camera> m_cameras;
    RegisteredList<MeshRenderer> m_renderers;
    RegisteredList<Light> m_lights;
    RegisteredList<ParticleSystem> m_particles;
    // Scratch lists reused from frame to frame.
    std::vector<DrawItem> m_opaqueItems;
    std::vector<DrawItem> m_transparentItems;
    std::vector<std::pair<float, uint32_t>> m_systemOrder;
    std::vector<std::pair<float, uint32_t>> m_particleOrder;
    std::vector<std::pair<float, uint32_t>> m_worldCanvasOrder;
    std::unique_ptr<UiAtlas> m_uiAtlas;  // made when the first UI is drawn
};

}  // namespace apogee
