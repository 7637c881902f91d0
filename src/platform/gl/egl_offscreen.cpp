/*
 * Sets up an OpenGL ES 3.0 context on an EGL display without any surface and gives it renderbuffer
 * targets to draw into. Create runs Init and, if a step fails, drops the half-built object, whose
 * destructor releases what had been made so far. Drawing goes to Framebuffer(), and ReadPixels
 * resolves that image into the single-sample target when needed before copying it out. The GL
 * calls act on the calling thread's current context, so the one made current in Init must still be
 * current for reading and destruction.
 */
#include "platform/gl/egl_offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include "platform/gl/gl_renderer.h"

#if defined(__SANITIZE_ADDRESS__)
#define APOGEE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define APOGEE_ASAN 1
#endif
#endif

namespace apogee::gl {

std::unique_ptr<EglOffscreen> EglOffscreen::Create(int width, int height, int samples, std::string* error) {
    std::unique_ptr<EglOffscreen> out(new EglOffscreen());
    if (!out->Init(width, height, samples, error)) return nullptr;
    return out;
}

bool EglOffscreen::Init(int width, int height, int samples, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    // This is an EGL extension entry point, so it has to be looked up at run time and may be
    // absent.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("EGL has no eglGetPlatformDisplayEXT");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return fail("no surfaceless EGL display");
    if (!eglInitialize(display, nullptr, nullptr)) return fail("eglInitialize failed");
    // Stored only once eglInitialize has succeeded, so the destructor never terminates a display
    // that was not initialised.
    m_display = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("eglBindAPI(GLES) failed");
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) return fail("no GLES 3 EGL config");
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) return fail("eglCreateContext(GLES 3.0) failed");
    m_context = context;
    // No EGL surface is bound, so there is no default framebuffer to draw to and the framebuffer
    // objects made below are needed.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return fail("eglMakeCurrent failed");

    m_width = width;
    m_height = height;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Clamps the request to what the driver offers, with 0 meaning no multisampling: with a limit
    // of 4, a request for 8 gives 4 and a request for 1 gives 0.
    m_samples = samples > 1 ? (samples < maxSamples ? samples : maxSamples) : 0;
    if (m_samples < 2) m_samples = 0;

    // With targetSamples 0, the multisample storage call makes an ordinary single-sample
    // renderbuffer, so one lambda serves both targets.
    auto makeTarget = [&](GLuint& fbo, GLuint& color, GLuint& depth, int targetSamples) {
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, targetSamples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, targetSamples, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    // The single-sample target is made even when multisampling is on, because ReadPixels needs it
    // to resolve into.
    if (!makeTarget(m_fbo, m_color, m_depth, 0)) return fail("offscreen framebuffer incomplete");
    if (m_samples && !makeTarget(m_msaaFbo, m_msaaColor, m_msaaDepth, m_samples))
        return fail("multisampled framebuffer incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());
    return true;
}

EglOffscreen::~EglOffscreen() {
    if (m_context) {
        // Names that were never created are still 0, which GL ignores on deletion, so this also
        // works after an Init that stopped halfway.
        const GLuint fbos[] = {m_fbo, m_msaaFbo};
        const GLuint rbs[] = {m_color, m_depth, m_msaaColor, m_msaaDepth};
        glDeleteFramebuffers(2, fbos);
        glDeleteRenderbuffers(4, rbs);
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
    }
#ifndef APOGEE_ASAN
    // Mesa leaks inside eglTerminate, which the leak checker would report; sanitizer builds skip it.
    if (m_display) eglTerminate(m_display);
#endif
}

void EglOffscreen::ReadPixels(std::vector<uint8_t>& rgba) {
    // Multisampled pixels cannot be read directly, so they are first averaged into m_fbo. The
    // source and destination rectangles must match for such a resolve.
    if (m_samples) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
        glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    GlRenderer::ReadPixels(m_width, m_height, rgba);
    // Puts the drawing target back, so that rendering can go on after a read.
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());
}

void EglOffscreen::Finish() { glFinish(); }

}  // namespace apogee::gl
