#pragma once
// One offscreen GL ES context and renderer shared by every image test of the process, and a
// helper that draws an engine's current scene into it and reads the picture back.

#include <GLES3/gl3.h>

#include <string>

#include "engine/engine.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/png_image.h"
#include "showcase/showcase_scene.h"

namespace apogee::test {

class GlFixture {
public:
    static constexpr int kWidth = 180;  // a small portrait phone screen
    static constexpr int kHeight = 320;

    // The shared renderer, or nullptr (with the reason) when this machine has no usable GL.
    static gl::GlRenderer* Renderer(std::string* why = nullptr);
    // Sets the engine's screen to the target's size, installs the renderer and steps one frame of
    // `dt` (0: draws the scene as it is without stepping), then reads the image.
    static gl::Image Render(Engine& engine, float dt = 0);
    static RenderStats LastStats(Engine& engine);
};

// A single-sampled colour + depth/stencil framebuffer in the shared context, as a window's is.
struct PlainTarget {
    PlainTarget(int width, int height);
    ~PlainTarget();
    PlainTarget(const PlainTarget&) = delete;
    PlainTarget& operator=(const PlainTarget&) = delete;
    GLuint framebuffer = 0;
    GLuint buffers[2] = {0, 0};
    bool complete = false;
};

// The showcase scene (with its HUD) after a second of play, drawn by `renderer` into its
// framebuffer at width x height and read back.
gl::Image DrawShowcase(gl::GlRenderer& renderer, int width, int height, const ShowcaseOptions& options = {});

}  // namespace apogee::test
