#pragma once
// RenderFrame: everything a backend needs to draw one frame, built by RenderWorld from the
// scene and read by the backend. Pointers inside stay valid until the engine steps again.
// Draw order: sky, opaque batches, blob shadows, transparent batches (back to front), particles,
// world-space UI, screen UI.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"

namespace apogee {

// Per-instance data, uploaded as is: 24 floats.
struct InstanceData {
    float model[16];    // local-to-world, column-major
    float color[4];     // "_Color"
    float emission[4];  // "_EmissionColor" rgb, "_Rim" in w
};

// Instances of one sub-mesh drawn with one material state.
struct MeshBatch {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;  // uniforms and state come from this one
    const Texture* texture = nullptr;    // "_MainTex", or nullptr
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

struct BlobShadow {
    Vec3 center;  // on the ground plane
    float radius;
    float alpha;
};

// Particle corners, in world space: four per particle (a quad), drawn with a shared index list.
struct ParticleVertex {
    Vec3 position;
    Vec2 uv;
    uint32_t color;  // PackColor
    float sprite;    // ParticleSprite
};

struct ParticleBatch {
    BlendMode blend = BlendMode::Alpha;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
};

// UI quads (four corners each), from the UI module's draw list. Shapes are signed-distance
// shapes evaluated per pixel, glyphs and icons distance fields from the UI atlas.
enum class UiQuadKind : uint8_t { Rect, RoundedRect, Ellipse, Ring, Field, Image };

struct UiVertex {
    Vec3 position;   // world space (world canvases), or screen pixels with z = 0
    Vec2 batch;      // position in the canvas batch's units, for the clip
    Vec2 local;      // from the centre of the item's rect, batch units
    Vec2 uv;         // atlas or image coordinates
    uint32_t color;  // PackColor, straight alpha
    float shape[4];  // half width, half height, corner radius, ring thickness
    float mode[4];   // UiQuadKind, radial fill on (1) or off (0), sweep start and signed sweep, degrees
    float clip[4];   // xMin, yMin, xMax, yMax, batch units
};

struct UiDraw {
    bool world = false;              // world canvases: scene camera, depth-tested; else screen pixels
    const Texture* image = nullptr;  // the image texture its quads sample, if any
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
};

struct FrameStats {
    int renderers = 0;  // enabled renderers seen
    int visible = 0;    // after culling
    int batches = 0;
    int instances = 0;
    int particles = 0;
    int shadows = 0;
    int uiQuads = 0;
};

struct RenderFrame {
    bool hasCamera = false;
    int width = 1;
    int height = 1;
    Mat4 view;
    Mat4 projection;
    Mat4 viewProjection;
    Vec3 cameraPosition;
    float nearClip = 0.3f;
    float farClip = 1000;
    DepthTextureMode depthMode = DepthTextureMode::None;

    Color clearColor;
    const Material* sky = nullptr;  // painted behind everything when set

    Vec3 lightDirection;  // the way light travels
    Color lightColor;
    RenderSettings settings;  // fog, ambient, shadows as they were when the frame was built

    std::vector<InstanceData> instances;
    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> transparent;
    std::vector<BlobShadow> shadows;
    std::vector<ParticleVertex> particleVertices;
    std::vector<ParticleBatch> particleBatches;
    // World-canvas draws come first (drawn after the particles), then the screen ones (last).
    std::vector<UiVertex> uiVertices;
    std::vector<UiDraw> uiDraws;
    const Texture* uiAtlas = nullptr;
    FrameStats stats;

    // Empties the lists, keeping their memory.
    void Reset();
};

}  // namespace apogee
