#pragma once
// GlRenderer: draws RenderFrames with OpenGL ES 3.0 (WebGL 2 in the browser). Meshes and
// textures are uploaded on first use and again when their version changes; instances of a batch
// go in one instanced draw call. Needs a current context for its whole life.

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/render_backend.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/multisample_target.h"
#include "platform/gl/scene_target.h"

namespace apogee::gl {

class GlRenderer final : public RenderBackend {
public:
    GlRenderer() = default;
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Which programs Init waits for: all of them, or only the UI's (all a splash screen draws),
    // the others left compiling for FinishPrograms or the first frame that needs them.
    enum class ProgramWait { All, UiOnly };
    // Compiles the programs and makes the shared buffers. False, with the reason, on failure.
    bool Init(std::string* error, ProgramWait wait = ProgramWait::All);
    // Waits for the programs Init left compiling. False, with the first failure, when one did
    // not build: the renderer then draws nothing more (Error() says why).
    bool FinishPrograms(std::string* error);
    bool ProgramsFinished() const { return m_programsFinished; }
    const std::string& Error() const { return m_error; }
    // Frames are drawn into this framebuffer object (0: the window's).
    void SetFramebuffer(GLuint framebuffer) { m_framebuffer = framebuffer; }
    // Frames are drawn multisampled (samples >= 2) and resolved into that framebuffer; 0 (the
    // default) draws into it directly.
    void SetMultisampling(int samples) { m_samples = samples; }
    // The 3D scene is drawn at this fraction of the frame's size and stretched over it, the screen
    // UI on top at the full size (see scene_target.h); 1 (the default) draws everything at full size.
    void SetSceneScale(float scale) { m_sceneScale = scale; }

    RenderStats DrawFrame(const RenderFrame& frame) override;

    // "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe ...)".
    static std::string DescribeContext();
    // The current context rasterises on the CPU (llvmpipe, softpipe, SwiftShader).
    static bool IsSoftwareRasterizer();
    // The colour buffer of the bound read framebuffer, top row first, RGBA8.
    static void ReadPixels(int width, int height, std::vector<uint8_t>& rgbaTopDown);

private:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        uint32_t version = 0;
        uint64_t lastUsed = 0;
    };
    struct GpuTexture {
        GLuint id = 0;
        uint32_t version = 0;
        uint64_t lastUsed = 0;
    };
    // The buffers and vertex layouts the passes share (instances, blobs, particles, UI quads).
    void MakeSharedBuffers();
    GpuMesh& Upload(const Mesh& mesh);
    GLuint Upload(const Texture* texture);
    // Levels 1.. of the bound texture, halved on the CPU (see mip_chain.h).
    void UploadMipLevels(const Texture& texture);
    void ReleaseUnused();

    // Cached render state, so that unchanged state is not set again (and changes are counted).
    void UseProgram(GlProgram& program);
    void SetBlend(BlendMode blend);
    void SetDepth(bool test, bool write);
    void SetCull(CullMode cull);
    void SetFrameUniforms(GlProgram& program, const RenderFrame& frame);

    void DrawScene(const RenderFrame& frame);
    void DrawSky(const RenderFrame& frame);
    void DrawBatches(const RenderFrame& frame, const std::vector<MeshBatch>& batches);
    void DrawShadows(const RenderFrame& frame);
    void DrawParticles(const RenderFrame& frame);
    // The UI draws of one space: world canvases (scene camera, depth-tested) or the screen.
    void DrawUi(const RenderFrame& frame, bool world);
    void EnsureQuadIndices(size_t quads);

    GlProgram m_mesh;  // fog off or linear
    GlProgram m_texturedMesh;
    // Every fog mode, built the first time a frame's fog is exponential (no scene of the game's
    // uses it): a software rasteriser would run the exponential's maths on every pixel.
    GlProgram m_meshAnyFog;
    GlProgram m_texturedMeshAnyFog;
    GlProgram m_sky;
    GlProgram m_shadow;
    GlProgram m_particle;
    GlProgram m_ui;
    GLuint m_framebuffer = 0;
    int m_samples = 0;
    MultisampleTarget m_multisample;
    float m_sceneScale = 1;
    SceneTarget m_sceneTarget;
    GLuint m_instanceBuffer = 0;
    GLuint m_emptyVao = 0;
    GLuint m_shadowVao = 0;
    GLuint m_shadowCorners = 0;
    GLuint m_shadowInstances = 0;
    GLuint m_particleVao = 0;
    GLuint m_particleVertices = 0;
    GLuint m_quadIndices = 0;
    GLuint m_uiVao = 0;
    GLuint m_uiVertices = 0;
    size_t m_quadIndexCapacity = 0;
    GLuint m_whiteTexture = 0;
    std::unordered_map<uint32_t, GpuMesh> m_meshes;
    std::unordered_map<uint32_t, GpuTexture> m_textures;
    std::vector<float> m_shadowData;
    std::vector<uint8_t> m_mipLevels[2];  // the level being made and the one above it
    uint64_t m_frameNumber = 0;
    uint64_t m_uiUploadedFrame = 0;
    bool m_ready = false;
    bool m_programsFinished = false;
    std::string m_error;
    bool m_destinationAlpha = false;  // the target keeps alpha: blobs merge by their maximum
    int64_t m_checkedFramebuffer = -1;

    // Current state and the frame's counters.
    GLuint m_currentProgram = 0;
    int m_blend = -1;
    int m_depth = -1;
    int m_cull = -1;
    RenderStats m_stats;
};

}  // namespace apogee::gl
