#pragma once
// An offscreen OpenGL ES 3 target (EGL, no display) with the game's renderer bound to it, for
// the benchmarks that hand frames to GL. `ok` is false, with `error` set, where no context can
// be made; the benchmark then skips with that reason.

#include <memory>
#include <string>

#include "platform/gl/egl_offscreen.h"
#include "platform/gl/gl_renderer.h"

namespace apogee::bench {

struct GlTarget {
    std::unique_ptr<gl::EglOffscreen> target;
    gl::GlRenderer renderer;
    std::string error;
    bool ok = false;
    GlTarget(int width, int height) {
        target = gl::EglOffscreen::Create(width, height, 4, &error);
        ok = target && renderer.Init(&error);
        if (ok) renderer.SetFramebuffer(target->Framebuffer());
    }
};

}  // namespace apogee::bench
