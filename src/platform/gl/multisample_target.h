#pragma once
// MultisampleTarget: a multisampled colour + depth/stencil framebuffer that frames are drawn into
// and then resolved into the real target, so that the renderer, not the window's pixel format,
// decides on antialiasing (after it knows which driver it runs on). Remade when the size changes.

#include <GLES3/gl3.h>

namespace apogee::gl {

class MultisampleTarget {
public:
    MultisampleTarget() = default;
    ~MultisampleTarget();
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // The framebuffer for a width x height frame with `samples` (clamped to what GL allows) whose
    // colour matches `resolveTarget` (a blit needs the same format); 0 when none can be made.
    GLuint Prepare(int samples, int width, int height, GLuint resolveTarget);
    // Copies the drawn frame into `resolveTarget` and leaves that bound.
    void Resolve(GLuint resolveTarget) const;

private:
    void Release();

    GLuint m_framebuffer = 0;
    GLuint m_color = 0;
    GLuint m_depthStencil = 0;
    int m_samples = 0;
    int m_width = 0;
    int m_height = 0;
    GLuint m_resolveTarget = 0;
    bool m_failed = false;  // once it could not be made it is not tried again every frame
};

}  // namespace apogee::gl
