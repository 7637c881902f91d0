#pragma once
// An offscreen OpenGL ES 3 target (EGL, no display) with the game's renderer bound to it, for
// the benchmarks that hand frames to GL. `ok` is false, with `error` set, where no context can
// be made; the benchmark then skips with that reason.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "engine/render/render_world.h"
#include "frame_counters.h"
#include "platform/gl/egl_offscreen.h"
#include "platform/gl/gl_renderer.h"

namespace apogee::bench {

struct GlTarget {
    std::unique_ptr<gl::EglOffscreen> target;
    gl::GlRenderer renderer;
    std::string error;
    bool ok = false;
    GlTarget(int width, int height, int samples = 4) {
        target = gl::EglOffscreen::Create(width, height, samples, &error);
        ok = target && renderer.Init(&error);
        if (ok) renderer.SetFramebuffer(target->Framebuffer());
    }
};

// The frame of `world` built and drawn once per iteration, after three untimed draws (meshes,
// textures and the atlas uploaded). The wait for the picture is timed only with waitForPicture
// (software rendering on llvmpipe); otherwise the time is the CPU's submission.
inline void MeasureGlFrames(benchmark::State& state, RenderWorld& world, GlTarget& gl, bool waitForPicture) {
    RenderFrame frame;
    RenderStats stats;
    for (int i = 0; i < 3; ++i) {
        world.BuildFrame(frame);
        stats = gl.renderer.DrawFrame(frame);
        gl::EglOffscreen::Finish();
    }
    const uint64_t before = AllocCount();
    for (auto _ : state) {
        world.BuildFrame(frame);
        stats = gl.renderer.DrawFrame(frame);
        if (waitForPicture) {
            gl::EglOffscreen::Finish();
        } else {
            state.PauseTiming();
            gl::EglOffscreen::Finish();
            state.ResumeTiming();
        }
    }
    ReportFrame(state, frame, &stats, AllocCount() - before);
}

}  // namespace apogee::bench
