#pragma once
// SceneTarget: the 3D scene drawn at a lower resolution than the frame, into a colour texture with
// depth/stencil of its own (multisampled when the frame would be), then stretched over the whole
// frame with one linear-filtered draw; the screen UI is drawn on top at the frame's own
// resolution. A phone at a pixel ratio of 3 keeps sharp text while the scene's fill stays that of
// a lower ratio. Made on first use, remade when the size changes, freed when no longer wanted.

#include <GLES3/gl3.h>

#include "platform/gl/gl_program.h"
#include "platform/gl/multisample_target.h"

namespace apogee::gl {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // The framebuffer to draw this frame's scene in, for a width x height frame whose scene is
    // drawn at `scale` of its size with `samples` (0 or 1: none). 0 when the scene is drawn
    // straight into the frame: `use` false (a frame with no scene; the target is kept), a scale of
    // 1 or more (the target is freed), or a target that cannot be made.
    GLuint Begin(bool use, float scale, int width, int height, int samples);
    // Begin gave a framebuffer for this frame: the scene goes there and Compose must follow.
    bool Drawing() const { return m_drawing; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Resolves the samples (when multisampled) and draws the scene's picture over all of `target`
    // (width x height), opaque. Leaves `target` bound with the viewport on all of it; changes the
    // program, vertex array, blend, depth, cull and the texture of unit 0.
    void Compose(GLuint target, int width, int height);

private:
    bool Make(int width, int height);
    void Release();

    GlProgram m_program;
    bool m_programTried = false;
    GLuint m_vao = 0;
    GLuint m_framebuffer = 0;
    GLuint m_color = 0;  // texture
    GLuint m_depthStencil = 0;
    int m_width = 0;
    int m_height = 0;
    MultisampleTarget m_multisample;
    GLuint m_drawTarget = 0;  // the multisampled framebuffer, or m_framebuffer
    bool m_drawing = false;
    bool m_failed = false;  // once it could not be made it is not tried again every frame
};

}  // namespace apogee::gl
