/*
 * Creates the offscreen target and renderer on the first request, keeps both for the rest of the
 * process and lends the renderer to one engine at a time. Render fetches it through Renderer,
 * attaches it to the engine's RenderWorld, draws, detaches it and then reads the target's pixels.
 */
#include "gl_fixture.h"

#include <memory>

#include "engine/render/render_world.h"
#include "platform/gl/egl_offscreen.h"

namespace apogee::test {
namespace {
struct Shared {
    std::unique_ptr<gl::EglOffscreen> target;
    std::unique_ptr<gl::GlRenderer> renderer;
    std::string error;
    bool tried = false;
};
Shared& State() {
    // Left alive to the end of the process: the context must outlive every test's engine.
    static Shared* shared = new Shared();
    return *shared;
}
}  // namespace

gl::GlRenderer* GlFixture::Renderer(std::string* why) {
    Shared& s = State();
    if (!s.tried) {
        // Set before the attempt, so a failed setup is not repeated: later calls return null with
        // the same stored error.
        s.tried = true;
        s.target = gl::EglOffscreen::Create(kWidth, kHeight, 4, &s.error);
        if (s.target) {
            s.renderer = std::make_unique<gl::GlRenderer>();
            if (!s.renderer->Init(&s.error))
                s.renderer.reset();
            else
                s.renderer->SetFramebuffer(s.target->Framebuffer());
        }
    }
    if (why) *why = s.error;
    return s.renderer.get();
}

gl::Image GlFixture::Render(Engine& engine, float dt) {
    gl::Image image{kWidth, kHeight, {}};
    gl::GlRenderer* renderer = Renderer();
    // Without a renderer the image keeps its size but holds no pixels.
    if (!renderer) return image;
    engine.input().SetScreenSize(kWidth, kHeight);
    RenderWorld& world = engine.Module<RenderWorld>();
    world.SetBackend(renderer);
    if (dt > 0) {
        engine.Step(dt);
    } else {
        world.DrawNow();
    }
    world.SetBackend(nullptr);
    State().target->ReadPixels(image.rgba);
    return image;
}

RenderStats GlFixture::LastStats(Engine& engine) { return engine.Module<RenderWorld>().LastStats(); }

}  // namespace apogee::test
