/*
 * Brings up one offscreen context and renderer on the first request, keeps them for the rest of
 * the process, and draws engines through them. A render installs the shared renderer as the
 * engine's backend for one frame, takes it out again and copies the pixels from the shared target.
 * The plain framebuffer and the showcase helper work on whatever GL context is current, so a test
 * asks for the shared renderer before using either.
 */
#include "gl_fixture.h"

#include <memory>

#include "engine/render/render_world.h"
#include "harness/harness.h"
#include "platform/gl/egl_offscreen.h"
#include "showcase/showcase_scene.h"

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
    // One attempt per process: after a failure, later calls return null straight away with the
    // same stored reason.
    if (!s.tried) {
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
    // The image then has its width and height but no pixels, so callers must not index into it.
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

PlainTarget::PlainTarget(int width, int height) {
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

PlainTarget::~PlainTarget() {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, buffers);
}

gl::Image DrawShowcase(gl::GlRenderer& renderer, int width, int height, const ShowcaseOptions& options) {
    Harness h;
    ShowcaseScene::Build(h.engine(), options);
    // Thirty steps make the second of play with no backend from here; the next step, the 31st, is
    // the one drawn. The image test of the same scene keeps the same count, as both use one
    // reference.
    h.StepWith(1.0f / 30, 30);
    h.engine().input().SetScreenSize(width, height);
    RenderWorld& world = h.engine().Module<RenderWorld>();
    world.SetBackend(&renderer);
    h.engine().Step(1.0f / 30);
    world.SetBackend(nullptr);
    gl::Image image{width, height, {}};
    gl::GlRenderer::ReadPixels(width, height, image.rgba);
    return image;
}

}  // namespace apogee::test
